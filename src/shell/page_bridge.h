// The page bridge: a window's page calls a command through the script
// message handler "bc" of its own content manager and gets the answer in the
// message's reply (shell/bridge_protocol.h); an answer too large for a reply
// is kept in LargeAnswers and the reply names where it waits. Main thread only.
#pragma once
#include <webkit2/webkit2.h>

#include <memory>
#include <string>
#include <vector>

#include "shell/bridge_protocol.h"
#include "shell/large_answers.h"
#include "shell/shell_host.h"

namespace bc::shell {

class PageBridge {
 public:
  // None of the three is owned; each outlives this.
  PageBridge(ShellHost& host, ServiceBackend& services, LargeAnswers& answers);

  // Answers the calls of the page that `view` shows as the window `label`.
  // The caller is the one whose content manager got the message, never
  // anything the message says.
  void connect(WebKitUserContentManager* ucm, const std::string& label, WebKitWebView* view);

 private:
  struct Page {
    PageBridge* bridge;
    std::string label;
    WebKitWebView* view;
  };
  static gboolean on_message(WebKitUserContentManager*, JSCValue* msg,
                             WebKitScriptMessageReply* reply, gpointer data);

  ShellHost& host_;
  ServiceBackend& services_;
  LargeAnswers& answers_;
  std::vector<std::unique_ptr<Page>> pages_;  // stable addresses: the handlers' data
};

}  // namespace bc::shell
