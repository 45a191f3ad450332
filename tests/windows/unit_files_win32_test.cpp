// The generic layer's files on Windows: only disk files that are not folders open for reading,
// so that a console, a device or a named pipe never blocks a reader; a named pipe given as a
// model is read to its end, a silent one gives up; a file's stamp tells its versions apart
// (a file saved by renaming a new one over it has another index); made and published files
// never replace one; paths are UTF-8.
#include "platform/files.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>

#include "test_temp_folder.h"

#undef WINGDIAPI
#undef APIENTRY
#undef CALLBACK
#include <windows.h>

namespace {

std::string contentOf(FILE* file) {
    std::string text;
    char chunk[256];
    for (size_t got; (got = std::fread(chunk, 1, sizeof chunk, file)) > 0;) text.append(chunk, got);
    return text;
}

TEST(Win32Files, OnlyDiskFilesOpenAndEveryOtherKindSaysWhy) {
    TempFolder folder;
    folder.write("plain.txt", "text");
    // Made with wide names: the test folder's helper passes names through the ANSI code page.
    ASSERT_TRUE(CreateDirectoryW(L"h\u00e1z", nullptr));
    FILE* utf8 = _wfopen(L"h\u00e1z\\model.dxf", L"wb");
    ASSERT_NE(utf8, nullptr);
    std::fputs("utf8", utf8);
    std::fclose(utf8);
    std::filesystem::create_directory("folder");
    struct Case {
        const char* path;
        const char* content;  // null: refused
        int error;
    } cases[] = {{"plain.txt", "text", 0},
                 {"h\xc3\xa1z/model.dxf", "utf8", 0},
                 {"folder", nullptr, EISDIR},
                 {"NUL", nullptr, EINVAL},  // a device
                 {"missing.txt", nullptr, ENOENT},
                 {"", nullptr, ENOENT}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        for (auto open : {platform::openRegularFile, +[](const char* p) { return platform::openStreamedFile(p); }}) {
            errno = 0;
            FILE* file = open(c.path);
            EXPECT_EQ(file != nullptr, c.content != nullptr);
            if (file) {
                EXPECT_EQ(contentOf(file), c.content);
                std::fclose(file);
            } else {
                EXPECT_EQ(errno, c.error);
            }
        }
    }
    errno = 0;
    EXPECT_EQ(platform::openRegularFile(nullptr), nullptr);
    EXPECT_EQ(errno, EINVAL);
}

// A named pipe whose server writes `text` after `delayMs` and then closes, on a thread.
class PipeServer {
public:
    PipeServer(const std::string& name, std::string text, int delayMs) {
        pipe = CreateNamedPipeA(name.c_str(), PIPE_ACCESS_OUTBOUND, PIPE_TYPE_BYTE | PIPE_WAIT, 1,
                                1 << 16, 1 << 16, 0, nullptr);
        writer = std::thread([this, text, delayMs] {
            ConnectNamedPipe(pipe, nullptr);
            std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
            DWORD written = 0;
            if (!text.empty()) WriteFile(pipe, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
            FlushFileBuffers(pipe);
            DisconnectNamedPipe(pipe);
        });
    }
    ~PipeServer() {
        writer.join();
        CloseHandle(pipe);
    }
    bool ok() const { return pipe != INVALID_HANDLE_VALUE; }

private:
    HANDLE pipe;
    std::thread writer;
};

TEST(Win32Files, ANamedPipeIsReadToItsEndAndASilentOneGivesUp) {
    const std::string name = "\\\\.\\pipe\\plexara-test-" + std::to_string(GetCurrentProcessId());
    {
        PipeServer server(name, "0\nSECTION\n", 50);
        ASSERT_TRUE(server.ok());
        EXPECT_EQ(platform::openRegularFile(name.c_str()), nullptr) << "a pipe is not a regular file";
    }
    {
        PipeServer server(name, "0\nSECTION\n", 50);
        FILE* file = platform::openStreamedFile(name.c_str());
        ASSERT_NE(file, nullptr) << std::strerror(errno);
        EXPECT_EQ(contentOf(file), "0\nSECTION\n");
        std::fclose(file);
    }
    {
        PipeServer server(name, "", 600);
        platform::StreamLimits limits;
        limits.patienceMs = 200;
        errno = 0;
        EXPECT_EQ(platform::openStreamedFile(name.c_str(), limits), nullptr);
        EXPECT_EQ(errno, ETIMEDOUT);
        EXPECT_NE(platform::streamFailure(ETIMEDOUT), nullptr);
    }
    {
        PipeServer server(name, std::string(100, 'x'), 0);
        platform::StreamLimits limits;
        limits.maxBytes = 10;
        errno = 0;
        EXPECT_EQ(platform::openStreamedFile(name.c_str(), limits), nullptr);
        EXPECT_EQ(errno, EFBIG);
    }
}

TEST(Win32Files, TheStampTellsVersionsApartAndNothingIsReplaced) {
    TempFolder folder;
    folder.write("house.dxf", "first");
    const platform::FileStamp first = platform::fileStamp("house.dxf");
    ASSERT_TRUE(first.exists);
    EXPECT_TRUE(first.regular);
    EXPECT_EQ(first.size, 5);
    EXPECT_GT(first.modifiedNs, int64_t(1500000000) * 1000000000) << "nanoseconds since 1970";
    EXPECT_EQ(platform::fileStamp("house.dxf"), first);

    // An editor's save: a new file renamed over the old one.
    folder.write("house.tmp", "second");
    ASSERT_TRUE(MoveFileExW(L"house.tmp", L"house.dxf", MOVEFILE_REPLACE_EXISTING));
    const platform::FileStamp second = platform::fileStamp("house.dxf");
    EXPECT_TRUE(second.inode != first.inode || second.device != first.device);
    EXPECT_EQ(second.size, 6);

    EXPECT_FALSE(platform::fileStamp(".").regular);
    const platform::FileStamp missing = platform::fileStamp("gone.dxf");
    EXPECT_FALSE(missing.exists);
    EXPECT_EQ(missing.error, ENOENT);

    errno = 0;
    EXPECT_EQ(platform::createNewFile("house.dxf"), nullptr);
    EXPECT_EQ(errno, EEXIST);
    FILE* made = platform::createNewFile("house-1.png");
    ASSERT_NE(made, nullptr);
    std::fputs("picture", made);
    std::fclose(made);
    folder.write("part.tmp", "whole");
    errno = 0;
    EXPECT_FALSE(platform::publishNewFile("part.tmp", "house-1.png"));
    EXPECT_EQ(errno, EEXIST);
    EXPECT_TRUE(platform::publishNewFile("part.tmp", "house-2.png"));
    EXPECT_FALSE(std::filesystem::exists("part.tmp"));
    FILE* published = platform::openRegularFile("house-2.png");
    ASSERT_NE(published, nullptr);
    EXPECT_EQ(contentOf(published), "whole");
    std::fclose(published);
    FILE* kept = platform::openRegularFile("house-1.png");
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(contentOf(kept), "picture");
    std::fclose(kept);
}

}  // namespace
