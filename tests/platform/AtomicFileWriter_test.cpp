// Whole-file writes: the new contents replace the old at once, and a write
// that cannot happen leaves the target as it was and says why.
#include "platform/AtomicFileWriter.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace folivo::platform {
namespace {

QByteArray contents(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

TEST(AtomicFileWriter, ReplacesTheWholeFile) {
    QTemporaryDir folder;
    const QString path = folder.filePath("a.txt");
    EXPECT_EQ(writeFileAtomically(path, "a longer first text"), std::nullopt);
    EXPECT_EQ(writeFileAtomically(path, "short"), std::nullopt);
    EXPECT_EQ(contents(path), "short");
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"a.txt"});
}

TEST(AtomicFileWriter, AFailureSaysWhyAndChangesNothing) {
    QTemporaryDir folder;
    QDir(folder.path()).mkdir("folder");
    for (const QString& path : {folder.filePath("missing/a.txt"), folder.filePath("folder")}) {
        const std::optional<QString> failure = writeFileAtomically(path, "x");
        ASSERT_TRUE(failure) << path.toStdString();
        EXPECT_FALSE(failure->isEmpty());
    }
    EXPECT_TRUE(QFileInfo(folder.filePath("folder")).isDir());
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              QStringList{"folder"});
}

}  // namespace
}  // namespace folivo::platform
