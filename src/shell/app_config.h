// The configuration built into the executable: package identity, the two
// windows, and the application context the shell is built from.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "shell/asset_map.h"

namespace bc::shell {

inline constexpr const char* kProductName = "Brindlecove";
inline constexpr const char* kAppVersion = "0.26.1";
// Where newer versions are announced, and the key their packages are signed
// with (Base64 of a minisign public key document).
inline constexpr const char* kUpdateEndpoint = "https://download.brindlecove.app/latest.json";
inline constexpr const char* kUpdatePublicKey =
    "dW50cnVzdGVkIGNvbW1lbnQ6IG1pbmlzaWduIHB1YmxpYyBrZXk6IDAzODFDQzMzMzhERDA1MUYKUldRZkJkMDRNOHlCQTNV"
    "L2kwS3QyZURXbG9rdjk1YUF2dGxJakViWXdnaVc0MzBvVGVoaTRFWHgK";
inline constexpr const char* kAppId = "com.brindlecove.app";
inline constexpr const char* kAppDescription = "Privacy-first, fully-local time tracking";
inline constexpr const char* kPackageName = "brindlecove";

// Pages are served on this scheme; the application's origin is kOrigin.
inline constexpr const char* kScheme = "brindlecove";
inline constexpr const char* kOrigin = "brindlecove://localhost";
inline constexpr const char* kIndexPage = "index.html";

inline constexpr const char* kMainLabel = "main";
inline constexpr const char* kHudLabel = "hud";

struct WindowConfig {
  std::string label;
  std::string title;
  std::string page;  // embedded asset, relative to the origin
  int width = 0;     // inner size, logical pixels
  int height = 0;
  int min_width = 0;  // 0: no minimum
  int min_height = 0;
  bool centred = false;
  bool resizable = true;
  bool maximizable = true;
  bool minimizable = true;
  bool closable = true;
  bool decorations = true;
  // The page extends under a transparent title bar that keeps only the
  // window buttons; no title text.
  bool overlay_title_bar = false;
  bool transparent = false;
  bool shadow = true;
  bool always_on_top = false;
  bool skip_taskbar = false;
  bool visible = true;
  bool focused = true;
  bool focusable = true;
};

struct SemVer {
  int major = 0, minor = 0, patch = 0;
};

// "MAJOR.MINOR.PATCH" with no leading zeros; throws Error otherwise.
SemVer parse_version(std::string_view text);

// The two windows, in their order: main, then hud.
std::vector<WindowConfig> configured_windows();

struct AppContext {
  std::string product_name;
  std::string identifier;
  std::string version_text;
  SemVer version;
  std::vector<WindowConfig> windows;
  AssetTable assets;

  const WindowConfig* window(std::string_view label) const;
};

// Builds and checks the context; throws Error when something in it is unusable.
AppContext build_context(AssetTable assets);

// build_context on a thread of its own with an 8 MiB stack, as the shell's
// start-up wants. Returns false with the text in err when the thread cannot
// be made (thread_failed) or the build fails inside it.
bool build_context_on_thread(AssetTable assets, AppContext& out, std::string& err,
                             bool& thread_failed);

}  // namespace bc::shell
