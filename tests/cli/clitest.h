/*
 * Gives each test a folder of its own and runs shell commands that leave their output there. Run
 * puts the tool's path before the arguments and hands over to RunCommand, which reads both streams
 * back from files. SetUp has to succeed first, because the paths are built on its folder.
 */
#pragma once
// Runs the real tarvik-cli binary on files in a temporary folder.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace fs = std::filesystem;


struct TRun {
  int Status = -1;
  std::string Out, Err;
};

class CliTest : public ::testing::Test {
protected:
  void SetUp() override {
    char pattern[] = "/tmp/tarvik-cli-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    Dir = pattern;
  }
  void TearDown() override { fs::remove_all(Dir); }

  std::string Path(const std::string& name) const { return (Dir / name).string(); }

  TRun Run(const std::string& arguments) const { return RunCommand(std::string(TARVIK_CLI) + " " + arguments); }

  // A shell command line, its output caught in files of the test's folder.
  TRun RunCommand(const std::string& commandLine) const {
    const std::string out = Path("stdout.txt"), err = Path("stderr.txt");
    const std::string command = commandLine + " >" + out + " 2>" + err + " </dev/null";
    TRun run;
    const int raw = std::system(command.c_str());
    // system returns a wait status, not the exit code, so it is unpacked here; a shell that did
    // not exit normally gives -1.
    run.Status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    run.Out = Read(out);
    run.Err = Read(err);
    return run;
  }

  static std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  }

  void Write(const std::string& name, const std::string& bytes) const {
    std::ofstream(Path(name), std::ios::binary) << bytes;
  }

  // For "a\nb\n" end is 2 and start is 1, so one character from index 2 is taken: "b". Empty text
  // gives an empty string.
  static std::string LastLine(const std::string& text) {
    const auto end = text.find_last_not_of('\n');
    const auto start = text.rfind('\n', end);
    return text.substr(start == std::string::npos ? 0 : start + 1, end - (start == std::string::npos ? 0 : start + 1) + 1);
  }

  fs::path Dir;
};
