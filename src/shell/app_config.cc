#include "shell/app_config.h"

#include <pthread.h>

#include <charconv>
#include <cstring>

#include "util/error.h"

namespace bc::shell {

SemVer parse_version(std::string_view text) {
  SemVer v;
  int* parts[] = {&v.major, &v.minor, &v.patch};
  const char* p = text.data();
  const char* end = text.data() + text.size();
  for (int i = 0; i < 3; ++i) {
    if (i > 0) {
      if (p == end || *p != '.') throw Error("invalid version: " + std::string(text));
      ++p;
    }
    if (p == end || (*p == '0' && p + 1 != end && p[1] >= '0' && p[1] <= '9'))
      throw Error("invalid version: " + std::string(text));
    auto r = std::from_chars(p, end, *parts[i]);
    if (r.ec != std::errc() || *parts[i] < 0) throw Error("invalid version: " + std::string(text));
    p = r.ptr;
  }
  if (p != end) throw Error("invalid version: " + std::string(text));
  return v;
}

std::vector<WindowConfig> configured_windows() {
  WindowConfig main;
  main.label = kMainLabel;
  main.title = "Brindlecove";
  main.page = kIndexPage;
  main.width = 1120;
  main.height = 800;
  main.min_width = 840;
  main.min_height = 600;
  main.centred = true;
  main.overlay_title_bar = true;

  WindowConfig hud;
  hud.label = kHudLabel;
  hud.title = "Brindlecove HUD";
  hud.page = kIndexPage;
  hud.width = 340;
  hud.height = 424;
  hud.resizable = false;
  hud.decorations = false;
  hud.transparent = true;
  hud.shadow = false;
  hud.always_on_top = true;
  hud.skip_taskbar = true;
  hud.visible = false;
  hud.focused = false;
  return {main, hud};
}

const WindowConfig* AppContext::window(std::string_view label) const {
  for (const WindowConfig& w : windows)
    if (w.label == label) return &w;
  return nullptr;
}

AppContext build_context(AssetTable assets) {
  AppContext c;
  c.product_name = kProductName;
  c.identifier = kAppId;
  c.version_text = kAppVersion;
  c.version = parse_version(kAppVersion);
  c.windows = configured_windows();
  c.assets = assets;
  for (const WindowConfig& w : c.windows) {
    if (!find_asset(assets, "/" + w.page))
      throw Error("the page " + w.page + " of window " + w.label + " is not among the assets");
  }
  return c;
}

namespace {

struct ThreadJob {
  AssetTable assets;
  AppContext* out;
  std::string err;
  bool ok = false;
};

void* build_job(void* p) {
  auto* job = static_cast<ThreadJob*>(p);
  try {
    *job->out = build_context(job->assets);
    job->ok = true;
  } catch (const std::exception& e) {
    job->err = e.what();
  }
  return nullptr;
}

}  // namespace

bool build_context_on_thread(AssetTable assets, AppContext& out, std::string& err,
                             bool& thread_failed) {
  thread_failed = false;
  ThreadJob job{assets, &out, {}, false};
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  int rc = pthread_attr_setstacksize(&attr, 8u * 1024u * 1024u);
  pthread_t t;
  if (rc == 0) rc = pthread_create(&t, &attr, build_job, &job);
  pthread_attr_destroy(&attr);
  if (rc != 0) {
    thread_failed = true;
    err = std::strerror(rc);
    return false;
  }
  pthread_join(t, nullptr);
  if (!job.ok) err = job.err;
  return job.ok;
}

}  // namespace bc::shell
