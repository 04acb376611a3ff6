#pragma once

#include "platform/file_system.h"

/// The file system through POSIX calls, with the attribute word mapped from the file's mode.
class PosixFileSystem : public FileSystem {
public:
    int attributes(const QString& path) override;
    bool isRootFolder(const QString& path) override;
    QStringList subfolders(const QString& folder) override;
    QStringList listFiles(const QString& folder, const QString& pattern) override;
    bool isExistingFile(const QString& path) override;
    bool lastModifiedKnown(const QString& path) override;
    std::unique_ptr<InputStream> openRead(const QString& path) override;
    void writeFile(const QString& path, const QByteArray& data, bool append) override;
};
