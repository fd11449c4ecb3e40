#pragma once

// Runs a piece of code in a child process where the kernel refuses one system call, through a
// seccomp filter: the way to show what code does when a call fails that never fails on the test
// machine (fchmod on a mount that refuses it, fsync of a folder). Linux on x86-64 only.

#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace zumie::testing {

// A system call to refuse with an error, or only those of its calls whose argument has a flag set.
struct RefusedCall {
  int number;
  int error;
  std::optional<int> flagArgument = std::nullopt;
  std::uint32_t flag = 0;
};

// What the code said in the child, and how the child ended.
struct RefusedRun {
  std::string said;
  bool ran = false;
};

// Runs `code` in a child under the refusal; what `code` returns comes back as `said`. `ran` is
// false when the child could not install the filter or ended without answering.
inline RefusedRun RunWithCallRefused(const RefusedCall& call,
                                     const std::function<std::string()>& code) {
  int ends[2];
  if (pipe(ends) != 0) return {};
  const pid_t child = fork();
  if (child == 0) {
    close(ends[0]);
    const auto load = [](std::uint32_t offset) {
      return sock_filter BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offset);
    };
    const std::uint32_t refuse =
        SECCOMP_RET_ERRNO | (static_cast<std::uint32_t>(call.error) & 0xffff);
    std::vector<sock_filter> program = {
        load(offsetof(seccomp_data, arch)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, AUDIT_ARCH_X86_64, 1, 0),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
        load(offsetof(seccomp_data, nr)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, static_cast<std::uint32_t>(call.number), 1, 0),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
    };
    if (call.flagArgument) {
      program.push_back(load(offsetof(seccomp_data, args) + 8 * *call.flagArgument));
      program.push_back(BPF_JUMP(BPF_JMP | BPF_JSET | BPF_K, call.flag, 1, 0));
      program.push_back(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW));
    }
    program.push_back(BPF_STMT(BPF_RET | BPF_K, refuse));
    sock_fprog filter{static_cast<unsigned short>(program.size()), program.data()};
    if (prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0 ||
        prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &filter) != 0) {
      _exit(2);
    }
    const std::string said = code();
    const bool written =
        write(ends[1], said.data(), said.size()) == static_cast<ssize_t>(said.size());
    _exit(written ? 0 : 3);
  }
  close(ends[1]);
  RefusedRun run;
  char buffer[512];
  for (ssize_t n; (n = read(ends[0], buffer, sizeof buffer)) > 0;) run.said.append(buffer, n);
  close(ends[0]);
  int status = 0;
  run.ran = child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status) &&
            WEXITSTATUS(status) == 0;
  return run;
}

}  // namespace zumie::testing
