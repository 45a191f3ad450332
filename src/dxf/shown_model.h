// The model the program shows, as Files names it: the scene data/1.dxf, or the opened model
// with its images from beside it and from the data folder.
#pragma once

#include <string>

class DxfModel;

// Null when there is no memory for it. withTexturePass false: read without a GL context.
DxfModel* newShownModel(bool withTexturePass = true);

// A model file read as an opened model, with the program's own files from dataFolder: what a
// file dropped on the window and a file read again become. Null when there is no memory for it.
DxfModel* newOpenedModel(const std::string& path, const std::string& dataFolder,
                         bool withTexturePass = true);

// Why the opened model could not be read, for the user; empty for the scene and for a model
// that was read.
std::string openingError(const DxfModel& model);
