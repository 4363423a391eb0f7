#include "shell/web_context.h"

#include <optional>
#include <string>

#include "shell/asset_map.h"
#include "shell/permissions.h"
#include "util/error.h"

namespace bc::shell {

namespace {
constexpr double kMemoryPollSeconds = 300;
}  // namespace

WebContext::WebContext(const AppContext& context, LargeAnswers& answers, ShellHost& host,
                       LabelOf label_of)
    : context_(context), answers_(answers), host_(host), label_of_(std::move(label_of)) {}

void WebContext::create(const Paths& paths, bool automation) {
  WebKitWebsiteDataManager* data = nullptr;
  if (!paths.data_dir.empty()) {
    std::string d = (paths.data_dir / "webview").string();
    std::string c = (paths.cache_dir / "webview").string();
    data = webkit_website_data_manager_new("base-data-directory", d.c_str(),
                                           "base-cache-directory", c.c_str(), nullptr);
  }
  // The engine measures its web process by reading its whole memory map
  // (/proc/self/smaps: some 1,600 mappings, 20 ms and more) at each poll,
  // every 30 s by default, against limits these pages stay far below: a
  // tenth of the web process's work while a shown window ticks its clock.
  WebKitMemoryPressureSettings* pressure = webkit_memory_pressure_settings_new();
  webkit_memory_pressure_settings_set_poll_interval(pressure, kMemoryPollSeconds);
  web_ = WEBKIT_WEB_CONTEXT(data ? g_object_new(WEBKIT_TYPE_WEB_CONTEXT, "website-data-manager", data,
                                                "memory-pressure-settings", pressure, nullptr)
                                 : g_object_new(WEBKIT_TYPE_WEB_CONTEXT, "memory-pressure-settings",
                                                pressure, nullptr));
  webkit_memory_pressure_settings_free(pressure);
  if (data) g_object_unref(data);
  // The pages come from the embedded map and never navigate elsewhere, so
  // the engine's page and resource caches would only hold memory.
  webkit_web_context_set_cache_model(web_, WEBKIT_CACHE_MODEL_DOCUMENT_VIEWER);
  webkit_web_context_register_uri_scheme(
      web_, kScheme,
      +[](WebKitURISchemeRequest* req, gpointer self) {
        static_cast<WebContext*>(self)->serve(req);
      },
      this, nullptr);
  WebKitSecurityManager* sm = webkit_web_context_get_security_manager(web_);
  webkit_security_manager_register_uri_scheme_as_secure(sm, kScheme);
  webkit_security_manager_register_uri_scheme_as_cors_enabled(sm, kScheme);
  if (automation) allow_automation();
}

// WebKitWebDriver starts this executable and connects through the
// inspector server it names; the session answers as browser "brindlecove"
// and drives main's own view rather than a new one.
void WebContext::allow_automation() {
  webkit_web_context_set_automation_allowed(web_, TRUE);
  g_signal_connect(
      web_, "automation-started",
      G_CALLBACK(+[](WebKitWebContext*, WebKitAutomationSession* session, gpointer self) {
        auto* web = static_cast<WebContext*>(self);
        const SemVer& v = web->context_.version;
        WebKitApplicationInfo* info = webkit_application_info_new();
        webkit_application_info_set_name(info, kPackageName);
        webkit_application_info_set_version(info, static_cast<guint64>(v.major),
                                            static_cast<guint64>(v.minor),
                                            static_cast<guint64>(v.patch));
        webkit_automation_session_set_application_info(session, info);
        webkit_application_info_unref(info);
        g_signal_connect(session, "create-web-view",
                         G_CALLBACK(+[](WebKitAutomationSession*, gpointer host) {
                           return static_cast<ShellHost*>(host)->view(kMainLabel);
                         }),
                         &web->host_);
      }),
      this);
}

// Answers a page's request for an interface file from the embedded map.
// No content security policy is added.
void WebContext::serve(WebKitURISchemeRequest* req) {
  const char* uri = webkit_uri_scheme_request_get_uri(req);
  const char* path = webkit_uri_scheme_request_get_path(req);
  bool ours = uri && is_app_origin(uri) && path;
  const EmbeddedAsset* asset = ours ? find_asset(context_.assets, path) : nullptr;
  int status = 200;
  std::string body;
  std::string type;
  std::optional<std::string> answer;
  if (ours && !asset) {
    const std::string* label = label_of_(webkit_uri_scheme_request_get_web_view(req));
    if (label) answer = answers_.take(*label, path);
  }
  if (answer) {
    body = std::move(*answer);
    type = "application/json";
  } else if (asset) {
    try {
      body = decode_asset(*asset);
      type = std::string(content_type_for(asset->path));
    } catch (const Error& e) {
      status = 500;
      body = e.what();
    }
  } else {
    status = 404;
    body = "Not Found";
  }
  if (status != 200) type = "text/plain";
  auto* kept = new std::string(std::move(body));
  GBytes* bytes = g_bytes_new_with_free_func(
      kept->data(), kept->size(), +[](gpointer p) { delete static_cast<std::string*>(p); }, kept);
  gint64 length = static_cast<gint64>(g_bytes_get_size(bytes));
  GInputStream* stream = g_memory_input_stream_new_from_bytes(bytes);
  g_bytes_unref(bytes);
  WebKitURISchemeResponse* resp = webkit_uri_scheme_response_new(stream, length);
  g_object_unref(stream);
  webkit_uri_scheme_response_set_status(resp, static_cast<guint>(status),
                                        status == 200 ? "OK" : nullptr);
  webkit_uri_scheme_response_set_content_type(resp, type.c_str());
  webkit_uri_scheme_request_finish_with_response(req, resp);
  g_object_unref(resp);
}

}  // namespace bc::shell
