/*
 * Checks how a command-line argument or a list of dropped URIs is turned into one local path or an
 * error text for the user. Each test runs a table of inputs and compares both results; the files
 * named are not created.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>
#include <string>
#include <vector>

#include "platform/desktop/HandedFiles.h"
#include "tests/support/ScopedEnv.h"

namespace corvane::test {
namespace {

// The folder that relative arguments are expected to resolve against; empty when getcwd fails.
std::string WorkingFolder()
{
    char buffer[PATH_MAX];
    return getcwd(buffer, sizeof(buffer)) != nullptr ? buffer : "";
}

// GIO's local file system only, so that no desktop mount service (GVfs) of this machine makes
// another computer's files local ones.
class HandedFiles : public ::testing::Test {
    // GIO picks its default file system once, at first use, so the variable has to be set before a
    // test body runs.
    ScopedEnv localOnly_ { "GIO_USE_VFS", "local" };
};

TEST_F(HandedFiles, ACommandLineArgumentIsAPathOrAUri)
{
    struct Case {
        std::string argument;
        std::string path; // empty: an error that quotes the argument
    };
    const std::string cwd = WorkingFolder();
    // Relative names come back absolute with ".." folded away. In URIs the scheme's case does not
    // matter, "localhost" counts as this computer, and escapes are decoded once, so %25 gives a
    // plain percent sign.
    for (const Case& c : std::vector<Case> {
             { "/music/bell.wav", "/music/bell.wav" },
             { "bell.wav", cwd + "/bell.wav" },
             { "sounds/../bell.wav", cwd + "/bell.wav" },
             { "file:///music/my%20bell.wav", "/music/my bell.wav" },
             { "file://localhost/music/bell.wav", "/music/bell.wav" },
             { "FILE:///music/bell.wav", "/music/bell.wav" },
             // A name that is not UTF-8 keeps its bytes, given raw or escaped.
             { "/music/caf\xe9.wav", "/music/caf\xe9.wav" },
             { "file:///music/caf%E9.wav", "/music/caf\xe9.wav" },
             { "file:///music/100%25.wav", "/music/100%.wav" },
             { "sftp://host/music/bell.wav", "" },
             { "https://example.org/bell.wav", "" },
         }) {
        const HandedFile file = HandedFileFromArgument(c.argument);
        EXPECT_EQ(file.path, c.path) << c.argument;
        if (c.path.empty())
            EXPECT_EQ(
                file.error, "\"" + c.argument + "\" is not a file on this computer: only local files can be played");
        else
            EXPECT_EQ(file.error, "") << c.argument;
    }
}

TEST_F(HandedFiles, ADropGivesItsFirstLocalFile)
{
    struct Case {
        std::vector<std::string> uris;
        HandedFile file;
    };
    const std::string remote
        = "\"https://example.org/a.wav\" is not a file on this computer: only local files can be played";
    // Remote URIs are skipped as long as a local one follows. If none does, the error quotes the
    // first URI, not the last, and an empty drop has a message of its own.
    for (const Case& c : std::vector<Case> {
             { { "file:///music/a.wav", "file:///music/b.mid" }, { "/music/a.wav", "" } },
             { { "https://example.org/a.wav", "file:///music/my%20b.mid" }, { "/music/my b.mid", "" } },
             { { "https://example.org/a.wav", "sftp://host/b.wav" }, { "", remote } },
             { {}, { "", "Nothing that names a file was dropped" } },
         }) {
        // front() on an empty list is undefined, hence the "(none)" label for that case.
        EXPECT_EQ(HandedFileFromUris(c.uris), c.file) << (c.uris.empty() ? "(none)" : c.uris.front());
    }
}

} // namespace
} // namespace corvane::test
