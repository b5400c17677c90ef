// What every fuzz target that draws or measures text shares: one offscreen application for the
// life of the process, and the leak that fontconfig's own caches are not.
#pragma once
#include <QByteArray>
#include <QGuiApplication>

// Font look-ups cache what they find inside fontconfig for the life of the process.
extern "C" __attribute__((used)) const char* __lsan_default_suppressions() { return "leak:libfontconfig\n"; }

namespace mh::fuzz {

// Creates the offscreen application on the first call.
inline void ensureApplication(const char* name) {
  static int argc = 1;
  static char* argv[] = {const_cast<char*>(name), nullptr};
  static QGuiApplication* app = [] {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    return new QGuiApplication(argc, argv);
  }();
  (void)app;
}

}  // namespace mh::fuzz
