// The level core on its own: no SDL and no editor state, so these cases also
// run on the emulated ARM.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include <unistd.h>

#include "failure.h"

namespace {

// What `body` writes to standard error, read back through a temporary file.
template <typename Body> std::string stderrOf(Body body) {
    fflush(stderr);
    FILE* capture = tmpfile();
    int saved = dup(2);
    dup2(fileno(capture), 2);
    body();
    fflush(stderr);
    dup2(saved, 2);
    close(saved);
    std::string text;
    rewind(capture);
    int c;
    while ((c = getc(capture)) != EOF) {
        text += static_cast<char>(c);
    }
    fclose(capture);
    return text;
}

} // namespace

TEST(FailureLine, NamesTheProgramThePathAndTheReasonOnOneLine) {
    EXPECT_EQ(stderrOf([] { reportFailure("./data/levels/a", "No such file or directory"); }),
              "tumbrix-editor: ./data/levels/a: No such file or directory\n");
    setFailureProgram("tumbrix-levels");
    EXPECT_EQ(stderrOf([] { reportFailure("pack.png", "not a PNG file"); }),
              "tumbrix-levels: pack.png: not a PNG file\n");
}
