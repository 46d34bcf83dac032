#include "platform/output/answer_writer.h"

#ifndef _WIN32
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <csignal>

namespace orvex::platform::output {
namespace {

// A failed answer write ends the run at once with the stream and the cause on standard error.
TEST(AnswerWriterDeathTest, AFailedWriteEndsTheRunWithAnError) {
  EXPECT_EXIT(
      {
        int fd = open("/dev/full", O_WRONLY);
        if (fd < 0) std::_Exit(3);
        AnswerWriter out(fd, "/dev/stdout");
        out.Write("[\n");
        std::_Exit(4);  // not reached: the write above ends the run
      },
      testing::ExitedWithCode(1), "^Error: write /dev/stdout: no space left on device\n$");
}

// Where SIGPIPE is ignored, a reader that went away ends the run quietly with status 0.
TEST(AnswerWriterDeathTest, AClosedPipeEndsTheRunQuietly) {
  EXPECT_EXIT(
      {
        std::signal(SIGPIPE, SIG_IGN);
        int fds[2];
        if (pipe(fds) != 0) std::_Exit(3);
        close(fds[0]);
        AnswerWriter out(fds[1], "/dev/stdout");
        out.Write("[\n");
        std::_Exit(4);
      },
      testing::ExitedWithCode(0), "^$");
}

}  // namespace
}  // namespace orvex::platform::output

#endif  // _WIN32
