// A fresh folder under the system's temp folder that becomes the working directory for the
// lifetime of the object (the readers open "data/..." relative to it); the previous working
// directory is restored and the folder removed afterwards.
#pragma once

#include <string>

class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    // Writes bytes to a path relative to the folder, creating "data/" when the path needs it.
    void write(const std::string& relativePath, const std::string& bytes) const;
    const std::string& path() const { return folder; }

private:
    std::string folder;
    std::string previous;
};
