// An opened model: the file the user named, read by its group codes into a table with a slot per
// layer (its extent measured as the faces are stored).
#include <cerrno>
#include <cstring>
#include <system_error>

#include "model/dxf_model.h"
#include "dxf/entity_reader.h"
#include "dxf/group_reader.h"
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

}  // namespace

DxfModel::DxfModel(const OpenRequest& request) : opened(true) {
    report.fileName = fileNameOf(request.path);
    platform::StreamLimits limits;
    if (request.progress) limits.stop = &request.progress->stop;
    FILE* source = platform::openStreamedFile(request.path.c_str(), limits);
    if (!source) {
        const int why = errno;
        report.error = why == ECANCELED ? "Cannot read " + request.path + ": " + READING_STOPPED
                                        : "Cannot open " + request.path + ": " + whyNotOpened(why);
        return;
    }
    progress = request.progress;
    {
        bool readWell = false;
        int threads = request.threads > 0 ? request.threads : readThreads();
        const bool threaded = readOnThreads(source, *this, threads, request.threadedFrom, readWell);
        if (!threaded && progress && progress->stop.load()) {
            report.error = READING_STOPPED;  // stopped on the threads: not read again on one
        } else if (!threaded) {
            GroupReader groups(source);
            EntityReader entities(groups, *this);
            readWell = entities.read();
        }
        if (!readWell) report.error = "Cannot read " + request.path + ": " + report.error;
    }
    progress = nullptr;
    std::fclose(source);
    if (!report.error.empty()) return;
    showLayersAsFiled();
}
