// A model packed with gzip (house.dxf.gz), read as the DXF text inside it.
//
// Contract: safe on any input. What the file unpacks to goes to a temporary copy under the
// same limits as a model read from a pipe (platform::StreamLimits: 8 GB, and the temporary
// folder's free space less a margin), so a small file that unpacks to much is stopped there;
// the DXF reading that follows has the limits of any model.
#pragma once

#include <cstdio>
#include <string>

// True when file starts with gzip's magic bytes; the file is rewound.
bool isGzipFile(FILE* file);

// The unpacked content of file, rewound, for the caller to close; null with why ("it is not a
// whole gzip file", ...) when it cannot be had. file stays the caller's.
FILE* unpackGzip(FILE* file, std::string& why);
