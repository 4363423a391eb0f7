// The application for the start-up benchmark: the product's own start-up
// with an observer that prints "READY" once the main page shows the frame
// with its sidebar and no "Loading…" (the first load of the data finished),
// then keeps running until it is stopped.
#include <webkit2/webkit2.h>

#include "page_drawn.h"

#include "shell/application.h"
#include "shell/shell_host.h"

namespace {

constexpr const char* kDrawn =
    "return !!document.querySelector('.sidebar') && !!document.querySelector('.main') &&"
    " !document.querySelector('.main > .empty.muted');";

}  // namespace

int main() {
  bc::shell::RunOptions options;
  options.on_started = [](bc::shell::ShellHost& host) {
    static bc::bench::PagePoll p{host.view("main"), kDrawn};
    bc::bench::poll_until_drawn(&p);
  };
  bc::shell::run(options);
}
