// An opened model: the file the user named, read by its group codes into a table with a slot per
// layer (its extent measured as the faces are stored).
#include <sys/stat.h>

#include <cerrno>
#include <ctime>
#include <cstring>
#include <system_error>

#include "model/dxf_model.h"
#include "dxf/entity_reader.h"
#include "dxf/group_reader.h"
#include "dxf/gzip_file.h"
#include "dxf/parallel_reading.h"
#include "platform/files.h"
#include "state/program_files.h"

namespace {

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
    const std::time_t started = std::time(nullptr);
    platform::StreamLimits limits;
    if (request.progress) limits.stop = &request.progress->stop;
    FILE* source = platform::openStreamedFile(request.path.c_str(), limits);
    if (!source) {
        const int why = errno;
        report.error = why == ECANCELED ? "Cannot read " + request.path + ": " + READING_STOPPED
                                        : "Cannot open " + request.path + ": " + whyNotOpened(why);
        return;
    }
    source = unpackedIfPacked(source, request.path, report);
    if (!source) return;
    progress = request.progress;
    // A file being written is empty for a moment; there is nothing in it to show either way.
    if (isEmpty(source)) {
        report.error = "Cannot read " + request.path + ": the file is empty";
    } else {
        bool readWell = false;
        // A lowered face limit is for callers that must stay quick on small inputs (a fuzzer):
        // one thread does.
        int threads = request.placedFaceLimit > 0 ? 1 : request.threads > 0 ? request.threads : readThreads();
        const bool threaded = readOnThreads(source, *this, threads, request.threadedFrom, readWell);
        if (!threaded && progress && progress->stop.load()) {
            report.error = READING_STOPPED;  // stopped on the threads: not read again on one
        } else if (!threaded) {
            GroupReader groups(source);
            EntityReader entities(groups, *this, request.placedFaceLimit);
            readWell = entities.read();
        }
        if (!readWell) report.error = "Cannot read " + request.path + ": " + report.error;
    }
    progress = nullptr;
    std::fclose(source);
    report.readAt = started;
    if (!report.error.empty()) return;
    showLayersAsFiled();
}
