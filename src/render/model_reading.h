// An opened model read on a thread of its own: the window, its context and the font are made
// meanwhile, and the window can tell how far the reading got and let the user stop it.
//
// Contract: the model is read without its drawing (the reading thread has no GL context); the
// thread that made the reading takes the model with take(), which waits for the end, and gives
// it its drawing on the context. stop() asks the reader to give up at its next look (every few
// thousand faces); a model stopped, or one there was no memory for, is taken as null. The
// destructor stops a reading not taken and waits for it.
#pragma once

#include <cstdint>
#include <string>

#include "model/dxf_model.h"
#include "platform/files.h"
#include "platform/job_thread.h"
#include "render/frame_timer.h"

class ShownModel;

class ModelReading {
public:
    // Starts reading at once; where no thread can be had, it is read here, before this returns.
    explicit ModelReading(const OpenRequest& request);
    ~ModelReading();
    ModelReading(const ModelReading&) = delete;
    ModelReading& operator=(const ModelReading&) = delete;

    bool done();  // take() will not wait
    bool waitFor(int milliseconds);  // done(), once it is or after so long
    int64_t faces() const { return progress.faces.load(std::memory_order_relaxed); }
    double seconds() const { return clock.elapsed(); }  // since the reading began
    void stop() { progress.stop.store(true, std::memory_order_relaxed); }
    bool stopped() const { return progress.stop.load(std::memory_order_relaxed); }
    const OpenRequest& request() const { return asked; }
    // The file as it was before the reading began: a change while it is read is seen afterwards.
    const platform::FileStamp stamp;
    // The model read, without its drawing; null when it was stopped or there was no memory.
    // Once only.
    ShownModel* take();

private:
    static void read(void* self);

    OpenRequest asked;
    ReadProgress progress;
    FrameTimer clock;
    ShownModel* model = nullptr;
    JobThread thread;
};

// The reading of the opened model at path, with the program's files from dataFolder; null when
// there is no memory for it.
ModelReading* startModelReading(const std::string& path, const std::string& dataFolder);
