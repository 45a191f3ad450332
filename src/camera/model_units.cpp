#include "camera/model_units.h"

namespace {

// $INSUNITS codes 1 to 20 and the units in a metre; 0 where the code is no length to walk by.
constexpr double UNITS_PER_METRE[] = {
    0,                // 0 unitless
    1 / 0.0254,       // 1 inches
    1 / 0.3048,       // 2 feet
    1 / 1609.344,     // 3 miles
    1000,             // 4 millimetres
    100,              // 5 centimetres
    1,                // 6 metres
    0.001,            // 7 kilometres
    1 / 0.0254e-6,    // 8 microinches
    1 / 0.0254e-3,    // 9 mils
    1 / 0.9144,       // 10 yards
    1e10,             // 11 angstroms
    1e9,              // 12 nanometres
    1e6,              // 13 microns
    10,               // 14 decimetres
    0.1,              // 15 decametres
    0.01,             // 16 hectometres
    1e-9,             // 17 gigametres
    0,                // 18 astronomical units: no one walks there
    0,                // 19 light years
    0,                // 20 parsecs
};

}  // namespace

double unitsPerMetre(int insunits, double diagonal) {
    constexpr int codes = sizeof UNITS_PER_METRE / sizeof UNITS_PER_METRE[0];
    if (insunits > 0 && insunits < codes && UNITS_PER_METRE[insunits] > 0)
        return UNITS_PER_METRE[insunits];
    return diagonal > GUESS_MILLIMETRES_FROM ? 1000 : 1;
}
