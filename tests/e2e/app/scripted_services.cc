#include "scripted_services.h"

#include <glib.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "util/error.h"

namespace bc::e2e {

namespace {

using shell::ServiceBackend;

Answer ok(const JsonArgs& v) { return {true, dump_compact(v)}; }

std::string env(const char* name) {
  const char* v = std::getenv(name);
  return v ? v : "";
}

// The JSON object in the file the variable names; an empty object when the
// variable or the file is missing. A file that is there but unreadable is a
// broken test set-up and fails the call loudly.
JsonArgs read_script(const char* var) {
  std::string path = env(var);
  if (path.empty()) return JsonArgs::object();
  std::ifstream in(path);
  if (!in) return JsonArgs::object();
  std::stringstream text;
  text << in.rdbuf();
  JsonArgs v = JsonArgs::parse(text.str(), nullptr, false);
  if (v.is_discarded() || !v.is_object())
    throw Error(std::string(var) + ": " + path + " does not hold a JSON object");
  return v;
}

void append_line(const char* var, const JsonArgs& line) {
  std::string path = env(var);
  if (path.empty()) return;
  FILE* f = std::fopen(path.c_str(), "a");
  if (!f) throw Error(std::string(var) + ": cannot append to " + path);
  std::string text = dump_compact(line) + "\n";
  std::fwrite(text.data(), 1, text.size(), f);
  std::fclose(f);
}

JsonArgs dialog_path(const JsonArgs& script, const char* key, const char* var) {
  if (script.contains(key)) return script[key];
  std::string p = env(var);
  return p.empty() ? JsonArgs() : JsonArgs(p);
}

bool message_answer(const JsonArgs& script) {
  if (script.contains("message") && script["message"].is_boolean())
    return script["message"].get<bool>();
  return env("BC_E2E_MESSAGE_ANSWER") != "false";
}

// Answers after the events already posted to the page, so the page sees its
// progress reports before the call completes.
void answer_later(const ServiceBackend::Reply& reply, Answer a) {
  struct Job {
    ServiceBackend::Reply reply;
    Answer answer;
  };
  g_timeout_add(100, +[](gpointer d) -> gboolean {
    std::unique_ptr<Job> job(static_cast<Job*>(d));
    job->reply(job->answer);
    return G_SOURCE_REMOVE;
  }, new Job{reply, std::move(a)});
}

void download_and_install(shell::ShellHost& host, std::string_view label,
                          const ServiceBackend::Reply& reply) {
  JsonArgs script = read_script("BC_E2E_UPDATE_FILE");
  JsonArgs install = script.value("install", JsonArgs::object());
  Json total = install.contains("total") ? Json::parse(install["total"].dump()) : Json();
  host.events().emit_to(label, "updater-progress", Json{{"event", "Started"}, {"total", total}});
  if (install.contains("chunks") && install["chunks"].is_array())
    for (const auto& c : install["chunks"])
      host.events().emit_to(label, "updater-progress",
                            Json{{"event", "Progress"}, {"chunk", Json::parse(c.dump())}});
  host.events().emit_to(label, "updater-progress", Json{{"event", "Finished"}});
  if (install.contains("error") && install["error"].is_string())
    return answer_later(reply, {false, install["error"].get<std::string>()});
  answer_later(reply, ok(nullptr));
}

}  // namespace

bool ScriptedServices::call(shell::ShellHost& host, std::string_view label, std::string_view op,
                            const JsonArgs& args, const ServiceBackend::Reply& reply) {
  if (op == "dialog.open" || op == "dialog.save" || op == "dialog.message") {
    append_line("BC_E2E_DIALOG_LOG",
                JsonArgs{{"op", op}, {"window", label}, {"args", args}});
    JsonArgs script = read_script("BC_E2E_DIALOG_FILE");
    if (op == "dialog.open") reply(ok(dialog_path(script, "open", "BC_E2E_OPEN_PATH")));
    else if (op == "dialog.save") reply(ok(dialog_path(script, "save", "BC_E2E_SAVE_PATH")));
    else reply(ok(message_answer(script)));
    return true;
  }
  bool permitted = env("BC_E2E_NOTIFY_PERMISSION") != "denied";
  if (op == "notification.is_permission_granted") {
    reply(ok(permitted));
    return true;
  }
  if (op == "notification.request_permission") {
    reply(ok(permitted ? "granted" : "denied"));
    return true;
  }
  if (op == "notification.notify") {
    auto text = [&](const char* key) {
      return args.is_object() && args.contains(key) && args[key].is_string()
                 ? args[key].get<std::string>()
                 : std::string();
    };
    append_line("BC_E2E_NOTIFY_LOG", JsonArgs{{"title", text("title")}, {"body", text("body")}});
    reply(ok(nullptr));
    return true;
  }
  if (op == "updater.check") {
    JsonArgs script = read_script("BC_E2E_UPDATE_FILE");
    if (script.contains("check_error") && script["check_error"].is_string())
      reply({false, script["check_error"].get<std::string>()});
    else
      reply(ok(script.value("check", JsonArgs())));
    return true;
  }
  if (op == "updater.download_and_install") {
    download_and_install(host, label, reply);
    return true;
  }
  return false;
}

}  // namespace bc::e2e
