// SPDX-License-Identifier: MIT
// The tests run the tool in-process, so they provide the QGuiApplication
// that "render" would otherwise create itself. They run in Russian, the
// font core's own language, so its messages are compared as it writes
// them; a test that wants another language sets it for the tool it starts.
#include <gtest/gtest.h>

#include <QGuiApplication>

#include <cstdlib>

int main(int argc, char **argv)
{
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  setenv("LANGUAGE", "ru", 1);
  // The C library reads LANGUAGE too, for its own messages (strerror),
  // except under the C locale; those stay English as the tests expect.
  setenv("LC_ALL", "C", 1);
  QGuiApplication App(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
