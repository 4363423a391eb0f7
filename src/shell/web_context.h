// The web context every page shares: its storage under the data directory,
// and the application's scheme, which answers a page's requests with the
// interface files of the embedded map or with the large answers kept for its
// window (shell/large_answers.h). Main thread only.
#pragma once
#include <webkit2/webkit2.h>

#include <functional>
#include <string>

#include "app/app_state.h"
#include "shell/app_config.h"
#include "shell/large_answers.h"
#include "shell/shell_host.h"

namespace bc::shell {

class WebContext {
 public:
  // The label of the window whose page `view` shows; null for none of ours.
  using LabelOf = std::function<const std::string*(WebKitWebView*)>;

  // None of the three is owned; each outlives this.
  WebContext(const AppContext& context, LargeAnswers& answers, ShellHost& host, LabelOf label_of);

  // Makes the context and registers the scheme. The engine keeps its data
  // under paths' "webview" folders, or its own defaults when data_dir is empty.
  // With `automation`, WebKitWebDriver may drive host's main view.
  void create(const Paths& paths, bool automation);

  WebKitWebContext* get() const { return web_; }

 private:
  void allow_automation();
  void serve(WebKitURISchemeRequest* req);

  const AppContext& context_;
  LargeAnswers& answers_;
  ShellHost& host_;
  LabelOf label_of_;
  WebKitWebContext* web_ = nullptr;
};

}  // namespace bc::shell
