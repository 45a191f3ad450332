// TEMPORARY stand-in for the layer table and DXF reader until they land on main; delete it
// then. Like the real reader on a file that cannot be opened: an empty table.
#include "model/dxf_model.h"

Layer::~Layer() {}
DxfModel::DxfModel(const char*) {}
DxfModel::~DxfModel() {}
