#include "shell/page_bridge.h"

#include <exception>
#include <utility>

namespace bc::shell {

PageBridge::PageBridge(ShellHost& host, ServiceBackend& services, LargeAnswers& answers)
    : host_(host), services_(services), answers_(answers) {}

void PageBridge::connect(WebKitUserContentManager* ucm, const std::string& label,
                         WebKitWebView* view) {
  pages_.push_back(std::make_unique<Page>(Page{this, label, view}));
  g_signal_connect(ucm, "script-message-with-reply-received::bc", G_CALLBACK(on_message),
                   pages_.back().get());
  webkit_user_content_manager_register_script_message_handler_with_reply(ucm, "bc", nullptr);
}

// One call from a page. The window is the one whose content manager got
// the message, never anything the message says.
gboolean PageBridge::on_message(WebKitUserContentManager*, JSCValue* msg,
                                WebKitScriptMessageReply* reply, gpointer data) {
  auto* page = static_cast<Page*>(data);
  std::string text;
  if (jsc_value_is_string(msg)) {
    char* s = jsc_value_to_string(msg);
    text = s ? s : "";
    g_free(s);
  }
  const char* uri = webkit_web_view_get_uri(page->view);
  JSCContext* js = JSC_CONTEXT(g_object_ref(jsc_value_get_context(msg)));
  webkit_script_message_reply_ref(reply);
  auto answer = [js, reply, page](std::string out) {
    // Too large for the reply: the page fetches it from the path named.
    if (out.size() >= LargeAnswers::kMinBytes)
      out = page->bridge->answers_.keep(page->label, std::move(out));
    // Made from the bytes and their length, an ASCII answer becomes a
    // one-byte string: a first load of thousands of entries is made,
    // sent and parsed several times faster than as a two-byte one.
    auto* keep = new std::string(std::move(out));
    GBytes* bytes = g_bytes_new_with_free_func(
        keep->data(), keep->size(), +[](gpointer p) { delete static_cast<std::string*>(p); },
        keep);
    JSCValue* v = jsc_value_new_string_from_bytes(js, bytes);
    g_bytes_unref(bytes);
    webkit_script_message_reply_return_value(reply, v);
    g_object_unref(v);
    webkit_script_message_reply_unref(reply);
    g_object_unref(js);
  };
  PageBridge& b = *page->bridge;
  try {
    handle_message(text, page->label, uri ? uri : "", b.host_.app(), b.host_.commands(),
                   b.services_, answer);
  } catch (const std::exception& e) {
    answer(reply_text({false, e.what()}));
  }
  return TRUE;
}

}  // namespace bc::shell
