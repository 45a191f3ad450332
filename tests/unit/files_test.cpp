// Files that are not regular files never hang a reader: a FIFO without a writer (which would
// block open(2) for good), a device or a directory reads as an unreadable file, each reader
// (settings, both model readers, the BMP and JPEG decoders under the font and the layer
// images) taking its own path for that; a model named as a pipe is read as it streams.
#include "platform/files.h"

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
        DxfModel scene("data/1.dxf", false);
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
    EXPECT_EQ(opened.report.error, "Cannot open data/1.dxf: No data available");
    EXPECT_FALSE(sceneError);
}

}  // namespace
