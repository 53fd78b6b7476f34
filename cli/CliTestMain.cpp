// SPDX-License-Identifier: MIT
// The tests run the tool in-process, so they provide the QGuiApplication
// that "render" would otherwise create itself.
#include <gtest/gtest.h>

#include <QGuiApplication>

#include <cstdlib>

int main(int argc, char **argv)
{
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QGuiApplication App(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
