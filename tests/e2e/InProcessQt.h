// SPDX-License-Identifier: MIT
#pragma once

#include <gtest/gtest.h>

#include <QTest>
#include <QWidget>
#include <cstdlib>

#include "app/Form1.h"
#include "platform/qt/QtBackend.h"
#include "tests/e2e/support/ChildProcess.h"
#include "tests/e2e/support/XConnection.h"
#include "tests/e2e/support/XvfbSession.h"

namespace ringwave::e2e {

// The Xvfb and the Qt backend of a test binary that runs Qt's xcb platform in process, made in its
// main before the one QApplication a process may have.
inline XvfbSession* InProcessServer = nullptr;
inline qt::QtBackend* InProcessPlatform = nullptr;

// The main of such a binary: an Xvfb of its own, the xcb platform on it with the environment
// given besides, then every test.
inline int RunInProcessOnXvfb(int argc, char** argv, const EnvironmentChanges& environment = {}) {
  ::testing::InitGoogleTest(&argc, argv);
  XvfbSession server;
  InProcessServer = &server;
  setenv("DISPLAY", server.Display().c_str(), 1);
  setenv("QT_QPA_PLATFORM", "xcb", 1);
  setenv("XDG_RUNTIME_DIR", server.Scratch().c_str(), 1);
  for (const auto& [name, value] : environment) setenv(name.c_str(), value.c_str(), 1);
  qt::QtBackend platform(argc, argv);
  InProcessPlatform = &platform;
  return RUN_ALL_TESTS();
}

// Form1 shown on the xcb platform as the program shows it, watched by a second X client.
class InProcessForm1 : public ::testing::Test {
 protected:
  void SetUp() override {
    form = &CreateFreshForm1(application);
    InProcessPlatform->Show(*form);
    window = InProcessPlatform->NativeWindow();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    box = InProcessPlatform->NativeWidget(*form->PaintBox1);
  }

  void TearDown() override {
    RequireDerivedFormResource = false;
    BoardVariables = {};
  }

  TApplication application{*InProcessPlatform};
  XConnection observer{InProcessServer->Display()};
  TForm1* form = nullptr;
  QWidget* window = nullptr;
  QWidget* box = nullptr;
};

}  // namespace ringwave::e2e
