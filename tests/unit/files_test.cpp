// Files that are not regular files never hang a reader: a FIFO without a writer (which would
// block open(2) for good), a device or a directory reads as an unreadable file, each reader
// (settings, both model readers, the BMP and JPEG decoders under the font and the layer
// images) taking its own path for that; a model named as a pipe is read as it streams. A
// file's stamp tells its versions apart, and a file made new never replaces one.
#include "platform/files.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <string>
#include <thread>

#include "fake_platform.h"
#include "image/image_decode.h"
#include "model/dxf_model.h"
#include "state/flags.h"
#include "state/settings.h"
#include "test_temp_folder.h"

namespace {

// A reader that blocks fails the test instead of hanging the run.
class Watchdog {
public:
    Watchdog() { alarm(10); }
    ~Watchdog() { alarm(0); }
};

void makeFifo(const std::string& path) {
    mkdir("data", 0700);
    ASSERT_EQ(mkfifo(path.c_str(), 0600), 0) << path;
}

TEST(OpenRegularFile, RefusesWhatIsNotARegularFile) {
    Watchdog watchdog;
    TempFolder folder;
    folder.write("data/plain.txt", "text");
    makeFifo("data/fifo");
    mkdir("data/folder", 0700);
    struct Case {
        const char* path;
        bool opens;
        int error;
    } cases[] = {{"data/plain.txt", true, 0},  {"data/fifo", false, EINVAL},
                 {"data/folder", false, EISDIR}, {"/dev/null", false, EINVAL},
                 {"data/missing", false, ENOENT}};
    for (const Case& c : cases) {
        errno = 0;
        FILE* file = platform::openRegularFile(c.path);
        EXPECT_EQ(file != nullptr, c.opens) << c.path;
        if (file) {
            char text[8] = {};
            EXPECT_EQ(std::fread(text, 1, sizeof text, file), 4u);
            std::fclose(file);
        } else {
            EXPECT_EQ(errno, c.error) << c.path;
        }
    }
}

// Every way a file is saved anew shows in its stamp: in place (size, time), by rename (inode).
TEST(FileStamp, TellsEachVersionOfAFileFromTheLast) {
    TempFolder folder;
    folder.write("house.dxf", "first");
    const platform::FileStamp first = platform::fileStamp("house.dxf");
    EXPECT_TRUE(first.exists);
    EXPECT_TRUE(first.regular);
    EXPECT_EQ(first.size, 5);
    EXPECT_TRUE(platform::fileStamp("house.dxf") == first) << "unchanged, the same";

    folder.write("house.dxf", "second");
    const platform::FileStamp second = platform::fileStamp("house.dxf");
    EXPECT_FALSE(second == first);
    EXPECT_EQ(second.inode, first.inode) << "written in place";

    // Same size and time, but a new file renamed over the old one.
    folder.write("house.new", "second");
    struct timespec times[2] = {{0, UTIME_OMIT}, {second.modifiedNs / 1000000000, second.modifiedNs % 1000000000}};
    ASSERT_EQ(utimensat(AT_FDCWD, "house.new", times, 0), 0);
    ASSERT_EQ(std::rename("house.new", "house.dxf"), 0);
    const platform::FileStamp renamed = platform::fileStamp("house.dxf");
    EXPECT_EQ(renamed.size, second.size);
    EXPECT_EQ(renamed.modifiedNs, second.modifiedNs);
    EXPECT_FALSE(renamed == second);

    const platform::FileStamp gone = platform::fileStamp("missing.dxf");
    EXPECT_FALSE(gone.exists);
    EXPECT_EQ(gone.error, ENOENT);
    mkfifo("pipe", 0600);
    EXPECT_FALSE(platform::fileStamp("pipe").regular);
}

TEST(CreateNewFile, NeverReplacesOrFollowsWhatIsThere) {
    TempFolder folder;
    folder.write("taken.png", "keep");
    ASSERT_EQ(symlink("target.png", "link.png"), 0);
    for (const char* path : {"taken.png", "link.png"}) {
        errno = 0;
        EXPECT_EQ(platform::createNewFile(path), nullptr) << path;
        EXPECT_EQ(errno, EEXIST) << path;
    }
    EXPECT_NE(access("target.png", F_OK), 0) << "the link's target was not made";
    FILE* file = platform::createNewFile("free.png");
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(std::fputs("new", file), 1);
    std::fclose(file);
    struct stat status = {};
    ASSERT_EQ(stat("taken.png", &status), 0);
    EXPECT_EQ(status.st_size, 4);
}

TEST(OpenStreamedFile, ReadsAPipeToItsEndAndRefusesAFifoWithoutAWriter) {
    Watchdog watchdog;
    TempFolder folder;
    makeFifo("data/fifo");
    errno = 0;
    EXPECT_EQ(platform::openStreamedFile("data/fifo"), nullptr);
    EXPECT_EQ(errno, ENODATA);

    // A writer that sends in pieces, larger than any one read.
    const std::string content(300000, 'x');
    std::thread writer([&] {
        FILE* out = std::fopen("data/fifo", "wb");
        for (size_t at = 0; at < content.size(); at += 70000)
            std::fwrite(content.data() + at, 1, std::min<size_t>(70000, content.size() - at), out);
        std::fclose(out);
    });
    // The writer opens the FIFO before the reader does, as a shell's <(...) does.
    while (access("data/fifo", F_OK) != 0) std::this_thread::yield();
    usleep(100000);
    FILE* file = platform::openStreamedFile("data/fifo");
    writer.join();
    ASSERT_NE(file, nullptr);
    std::string read(content.size() + 1, '\0');
    EXPECT_EQ(std::fread(read.data(), 1, read.size(), file), content.size());
    EXPECT_EQ(std::fseek(file, 0, SEEK_SET), 0) << "the copy can be read again";
    std::fclose(file);
}

// A pipe that does not come to its end says what happened: the writer paused, the limit was
// reached, the temporary folder's disk would be full. The writer is cut off, never waited for.
TEST(OpenStreamedFile, APipeThatDoesNotEndSaysWhy) {
    Watchdog watchdog;
    auto previous = std::signal(SIGPIPE, SIG_IGN);
    const struct {
        const char* what;
        platform::StreamLimits limits;
        bool pauses;  // the writer sends one block, then waits until it is cut off
        int error;
    } cases[] = {
        {"paused", {uint64_t(1) << 30, 0, 200}, true, ETIMEDOUT},
        {"limit", {100000, 0, 5000}, false, EFBIG},
        {"disk", {uint64_t(1) << 30, ~uint64_t(0) >> 1, 5000}, false, ENOSPC},
    };
    for (const auto& c : cases) {
        TempFolder folder;
        makeFifo("data/fifo");
        std::thread writer([&] {
            int fd = open("data/fifo", O_WRONLY);
            const std::string block(70000, 'x');
            // Endless, until the reader goes; a pausing writer sends one block and waits.
            while (write(fd, block.data(), block.size()) > 0)
                if (c.pauses) usleep(1000000);
            close(fd);
        });
        while (access("data/fifo", F_OK) != 0) std::this_thread::yield();
        usleep(100000);
        errno = 0;
        EXPECT_EQ(platform::openStreamedFile("data/fifo", c.limits), nullptr) << c.what;
        EXPECT_EQ(errno, c.error) << c.what;
        EXPECT_NE(platform::streamFailure(c.error), nullptr) << c.what;
        writer.join();
    }
    std::signal(SIGPIPE, previous);
    EXPECT_EQ(platform::streamFailure(ENOENT), nullptr) << "the system's words for the rest";
}

// Each reader with a FIFO without a writer in place of its file: its unreadable-file path.
TEST(FifoInPlaceOfAFile, EachReaderTakesItsUnreadablePath) {
    Watchdog watchdog;
    TempFolder folder;
    makeFifo("data/init.txt");
    makeFifo("data/1.dxf");
    fake::reset();

    Settings = StartupSettings();
    EXPECT_TRUE(readSettings()) << "no settings: the defaults, and the question";
    EXPECT_EQ(Settings.width, 800);

    sceneError = false;
    {
        DxfModel scene("data/1.dxf");
        EXPECT_TRUE(sceneError) << "the scene's model cannot be opened";
    }
    sceneError = false;
    EXPECT_TRUE(fake::state().boxes.empty()) << "an unopenable scene model shows no box of its own";

    makeFifo("data/font.bmp");
    makeFifo("data/wood.jpg");
    EXPECT_EQ(decodeBmp("data/font.bmp"), nullptr) << "a BMP that cannot be opened: null, no box";
    EXPECT_TRUE(fake::state().boxes.empty());
    EXPECT_EQ(decodeJpeg("data/wood.jpg"), nullptr);
    ASSERT_EQ(fake::state().boxes.size(), 1u);
    EXPECT_EQ(fake::state().boxes[0].text, "Unable to load JPG File!");

    OpenRequest request;
    request.path = "data/1.dxf";
    request.withTexturePass = false;
    DxfModel opened(request);
    EXPECT_EQ(opened.report.error,
              "Cannot open data/1.dxf: nothing came through the pipe (no program is writing to it)");
    EXPECT_FALSE(sceneError);
}

}  // namespace
