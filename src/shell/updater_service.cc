#include "shell/updater_service.h"

#include <glib.h>

#include <memory>
#include <thread>

#include "shell/app_config.h"
#include "util/error.h"

namespace bc::shell {

namespace {

Answer ok(const Json& v) { return {true, dump_compact(v)}; }

// Runs f on the main loop; from any thread.
void on_main(std::function<void()> f) {
  auto* job = new std::function<void()>(std::move(f));
  g_idle_add_full(G_PRIORITY_DEFAULT, +[](gpointer d) -> gboolean {
    std::unique_ptr<std::function<void()>> run(static_cast<std::function<void()>*>(d));
    (*run)();
    return G_SOURCE_REMOVE;
  }, job, nullptr);
}

// Worker threads end on their own; a thread that cannot start is the call's
// failure, answered like any other.
void on_worker(std::function<void()> f, const ServiceBackend::Reply& reply) {
  try {
    std::thread(std::move(f)).detach();
  } catch (const std::exception& e) {
    reply({false, std::string("failed to spawn thread: ") + e.what()});
  }
}

Json opt(const std::optional<std::string>& v) { return v ? Json(*v) : Json(); }

}  // namespace

update::UpdaterConfig builtin_updater_config(const std::string& exe) {
  update::UpdaterConfig c;
  c.endpoint = kUpdateEndpoint;
  c.public_key = kUpdatePublicKey;
  c.current_version = kAppVersion;
  c.target = exe;
  c.platform = update::this_platform();
#ifdef BC_BUILD_TREE
  // Replacing a freshly built program with a downloaded one would hide the
  // build's own changes; only an installation updates itself.
  if (update::lies_inside(exe, BC_BUILD_TREE))
    c.refusal = "This copy runs from its build folder " + std::string(BC_BUILD_TREE) +
                " and does not update itself. Install it (cmake --install) to let it update.";
#endif
  return c;
}

void UpdaterService::check(ServiceBackend::Reply reply) {
  update::UpdaterConfig config = config_;
  on_worker([this, config, reply] {
    try {
      std::optional<update::Offer> offer = update::Updater(config).check();
      on_main([this, offer, reply] {
        if (!offer) return reply(ok(nullptr));
        long long rid = next_rid_++;
        offers_[rid] = *offer;
        reply(ok({{"rid", rid},
                  {"version", offer->version},
                  {"currentVersion", offer->current_version},
                  {"date", opt(offer->date)},
                  {"body", opt(offer->notes)},
                  {"rawJson", offer->raw_json}}));
      });
    } catch (const std::exception& e) {
      std::string text = e.what();
      on_main([reply, text] { reply({false, text}); });
    }
  }, reply);
}

void UpdaterService::download_and_install(ShellHost& host, std::string label, const JsonArgs& args,
                                          ServiceBackend::Reply reply) {
  auto it = args.is_object() ? args.find("rid") : args.end();
  if (it == args.end() || !it->is_number_integer())
    throw Error("missing whole-number argument `rid`");
  auto offer = offers_.find(it->get<long long>());
  if (offer == offers_.end()) throw Error("This update offer is no longer available");
  update::Offer chosen = offer->second;
  update::UpdaterConfig config = config_;
  ++installing_;
  EventSink* events = &host.events();
  auto progress = [events, label](const update::DownloadReport& r) {
    Json payload;
    switch (r.kind) {
      case update::DownloadReport::Kind::kStarted:
        payload = {{"event", "Started"}, {"total", r.total ? Json(*r.total) : Json()}};
        break;
      case update::DownloadReport::Kind::kProgress:
        payload = {{"event", "Progress"}, {"chunk", r.chunk}};
        break;
      case update::DownloadReport::Kind::kFinished:
        payload = {{"event", "Finished"}};
        break;
    }
    on_main([events, label, payload] { events->emit_to(label, "updater-progress", payload); });
  };
  on_worker([this, config, chosen, progress, reply] {
    std::optional<std::string> failure;
    try {
      update::Updater(config).download_and_install(chosen, progress);
    } catch (const std::exception& e) {
      failure = e.what();
    }
    on_main([this, failure, reply] {
      if (failure) reply({false, *failure});
      else reply(ok(nullptr));
      finished_install();
    });
  }, [this, reply](Answer a) {
    reply(std::move(a));
    finished_install();
  });
}

void UpdaterService::when_idle(std::function<void()> f) {
  if (installing_ == 0) return f();
  waiting_.push_back(std::move(f));
}

void UpdaterService::finished_install() {
  if (--installing_ > 0) return;
  std::vector<std::function<void()>> run;
  run.swap(waiting_);
  for (auto& f : run) f();
}

}  // namespace bc::shell
