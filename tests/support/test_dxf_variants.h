// Varied DXF texts made from a fixed seed, the same bytes on every machine and standard library:
// the group orders, code paddings, line ends, values, layer names, file sizes and failures that
// the reader takes different paths for. Meant for comparing what one reader leaves with what an
// earlier build of it left for the very same files.
#pragma once

#include <string>
#include <vector>

struct DxfVariant {
    std::string name;   // unique within the list; letters, digits and '-' only
    std::string bytes;
    bool errorBefore = false;  // read with sceneError already set
};

std::vector<DxfVariant> dxfVariants();
