// An opened model: the file the user named, read by its group codes into a table with a slot per
// layer (its extent measured as the faces are stored), and its layer images looked up beside it,
// then in the data folder.
#include <sys/stat.h>

#include <cerrno>
#include <ctime>
#include <cstring>
#include <system_error>

#include "model/dxf_model.h"
#include "dxf/entity_reader.h"
#include "dxf/group_reader.h"
#include "dxf/gzip_file.h"
#include "platform/files.h"
#include "state/program_files.h"

namespace {

std::string folderOf(const std::string& path) {
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// A binary DXF starts with this sentinel; it has no text lines to read.
bool isBinaryDxf(FILE* file) {
    static const char SENTINEL[] = "AutoCAD Binary DXF";
    char head[sizeof SENTINEL - 1];
    size_t got = std::fread(head, 1, sizeof head, file);
    std::rewind(file);
    return got == sizeof head && std::memcmp(head, SENTINEL, sizeof head) == 0;
}

// The system's reason, but in words for the two refusals of our own.
std::string whyNotOpened(int error) {
    if (error == EINVAL) return "it is not a regular file (a device or a socket)";
    if (const char* pipe = platform::streamFailure(error)) return pipe;
    return std::strerror(error);
}

// A gzip file is read as the DXF text it holds: the packed file is closed, the unpacked copy
// takes its place. Null, with the reason in the report, when it cannot be unpacked.
FILE* unpackedIfPacked(FILE* source, const std::string& path, ModelReport& report) {
    if (!isGzipFile(source)) return source;
    std::string why;
    FILE* unpacked = unpackGzip(source, why);
    std::fclose(source);
    if (!unpacked) report.error = "Cannot read " + path + ": " + why;
    return unpacked;
}

bool isEmpty(FILE* file) {
    struct stat status = {};
    return fstat(fileno(file), &status) == 0 && status.st_size == 0;
}

}  // namespace

DxfModel::DxfModel(const OpenRequest& request) : opened(true) {
    report.fileName = fileNameOf(request.path);
    report.readAt = std::time(nullptr);
    FILE* source = platform::openStreamedFile(request.path.c_str());
    if (!source) {
        report.error = "Cannot open " + request.path + ": " + whyNotOpened(errno);
        return;
    }
    source = unpackedIfPacked(source, request.path, report);
    if (!source) return;
    // A file being written is empty for a moment; there is nothing in it to show either way.
    if (isEmpty(source)) {
        report.error = "Cannot read " + request.path + ": the file is empty";
    } else if (isBinaryDxf(source)) {
        report.error = "Cannot read " + request.path + ": it is a binary DXF; save it as DXF text";
    } else {
        GroupReader groups(source);
        EntityReader entities(groups, *this, request.placedFaceLimit);
        if (!entities.read()) report.error = "Cannot read " + request.path + ": " + report.error;
    }
    std::fclose(source);
    if (!report.error.empty()) return;
    if (!request.withTexturePass) return;
    assignOpenedLayerTextures(folderOf(request.path), request.dataFolder);
    if (!arrays.build(layers)) report.notes.push_back(report.fileName + ": not enough memory to draw its faces");
}
