// How many of a model's units make a metre: from the header's $INSUNITS where it names a length,
// else guessed from the model's size, so that walking keeps a person's height and pace.
#pragma once

constexpr int INSUNITS_UNKNOWN = -1;  // the header does not say

// insunits: the $INSUNITS code (1 inches, 2 feet, 4 millimetres, 5 centimetres, 6 metres, ...);
// 0 (unitless) or a code that is not a length is guessed as well. The guess: a model whose box
// diagonal is past GUESS_MILLIMETRES_FROM units is taken to be in millimetres (a house in
// millimetres is some 15,000 across), else in metres.
double unitsPerMetre(int insunits, double diagonal);
constexpr double GUESS_MILLIMETRES_FROM = 5000;
