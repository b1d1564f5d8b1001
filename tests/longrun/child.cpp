#include "tests/longrun/child.h"

#include <fcntl.h>
#include <sys/personality.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "tests/headless/tempdir.h"

namespace longrun {

namespace {

// Waits for the child; its exit status, or 128 + the signal that ended it, and its peak.
// wait4, not getrusage(RUSAGE_CHILDREN), which gives the largest of all children so far.
int await(pid_t child, long& peakkb) {
  int status = 0;
  rusage usage{};
  if (child < 0 || wait4(child, &status, 0, &usage) != child) return -1;
  peakkb = usage.ru_maxrss;  // kilobytes on Linux
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

}  // namespace

Child replay(const std::vector<std::string>& arguments, const std::filesystem::path& outfile) {
  std::vector<std::string> argv{BRELLIX_REPLAY_PATH};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  std::vector<char*> pointers;
  for (std::string& a : argv) pointers.push_back(a.data());
  pointers.push_back(nullptr);

  pid_t child = fork();
  if (child == 0) {
    int out = open(outfile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(out, 1);
    if (personality(static_cast<unsigned long>(personality(0xffffffff)) | ADDR_NO_RANDOMIZE) < 0) {
      static const char note[] = "longrun: addresses stay random, peaks may differ by chance\n";
      if (write(2, note, sizeof note - 1) < 0) _exit(126);
    }
    execv(pointers[0], pointers.data());
    _exit(127);
  }
  Child ran;
  ran.status = await(child, ran.peakkb);
  ran.out = headlesstest::readfile(outfile);
  return ran;
}

long forkedpeakkb() {
  pid_t child = fork();
  if (child == 0) _exit(0);
  long peakkb = -1;
  await(child, peakkb);
  return peakkb;
}

}  // namespace longrun
