// A test that works in a fresh folder of its own, removed at its end.
#pragma once

#include <dirent.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

// The content of the file at path ("" when there is none).
inline std::string slurp(const std::string& path) {
  std::ifstream in(path);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// Writes text to the file at path.
inline void spit(const std::string& path, const std::string& text) {
  std::ofstream(path) << text;
}

// The names in the current folder that begin with a dot, but . and ..,
// sorted.
inline std::vector<std::string> hidden_files() {
  std::vector<std::string> names;
  DIR* d = opendir(".");
  if (d == nullptr) return names;
  while (dirent* e = readdir(d)) {
    std::string n = e->d_name;
    if (n[0] == '.' && n != "." && n != "..") names.push_back(n);
  }
  closedir(d);
  std::sort(names.begin(), names.end());
  return names;
}

class InTempDir : public testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/tavrix_test.XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
    ASSERT_EQ(getcwd(old_cwd_, sizeof old_cwd_), old_cwd_);
    ASSERT_EQ(chdir(dir_.c_str()), 0);
  }
  void TearDown() override {
    ASSERT_EQ(chdir(old_cwd_), 0);
    std::string cmd = "chmod -R u+w " + dir_ + "; rm -rf " + dir_;
    ASSERT_EQ(system(cmd.c_str()), 0);
  }
  std::string dir_;
  char old_cwd_[4096];
};
