#include <gtest/gtest.h>

#include <vector>

#include "dispatch/command_table.h"
#include "shell/bridge_protocol.h"
#include "support/test_app.h"
#include "util/error.h"
#include "util/text.h"

namespace bc::shell {
namespace {

constexpr const char* kPage = "brindlecove://localhost/index.html";

struct FakeBackend : ServiceBackend {
  struct Call {
    std::string label, op;
    JsonArgs args;
  };
  std::vector<Call> calls;
  std::vector<Reply> pending;
  bool defer = false;
  void call(std::string_view label, std::string_view op, const JsonArgs& args,
            Reply reply) override {
    calls.push_back({std::string(label), std::string(op), args});
    if (op == "dialog.open" && args.contains("boom")) throw Error("dialog failed");
    if (defer) {
      pending.push_back(reply);
      return;
    }
    reply({true, "\"done\""});
  }
};

struct Bridge : ::testing::Test {
  test::TestApp t{{.seed = true}};
  FakeBackend backend;
  std::vector<std::string> replies;

  JsonArgs send(std::string_view text, std::string_view label = "main",
                std::string_view uri = kPage) {
    replies.clear();
    handle_message(text, label, uri, t.app, command_table(), backend,
                   [&](std::string r) { replies.push_back(std::move(r)); });
    EXPECT_EQ(replies.size(), 1u) << text;
    return replies.empty() ? JsonArgs() : JsonArgs::parse(replies[0]);
  }
};

TEST_F(Bridge, CommandResultsComeBackAsJson) {
  JsonArgs r = send(R"({"k":"cmd","name":"list_projects","args":{"includeArchived":false}})");
  ASSERT_TRUE(r.contains("ok")) << r.dump();
  ASSERT_TRUE(r["ok"].is_array());
  EXPECT_EQ(r["ok"].size(), 1u);  // the seeded project
  EXPECT_TRUE(backend.calls.empty());
}

TEST_F(Bridge, RejectionsComeBackAsTheirPlainText) {
  const std::pair<const char*, std::string> cases[] = {
      {R"({"k":"cmd","name":"no_such_command","args":{}})", not_found_text("no_such_command")},
      {R"({"k":"cmd","name":"list_projects","args":{}})",
       "invalid args `includeArchived` for command `list_projects`: command list_projects "
       "missing required key includeArchived"},
  };
  for (const auto& [msg, text] : cases) {
    JsonArgs r = send(msg);
    ASSERT_TRUE(r.contains("err")) << msg;
    EXPECT_EQ(r["err"], text);
    EXPECT_FALSE(r.contains("ok"));
  }
}

TEST_F(Bridge, HandlerErrorTextPassesUnchanged) {
  // The same call straight through the dispatcher gives the text the page must see.
  Answer direct = t.call("stop_timer", R"({"id":"00000000-0000-4000-8000-000000000000"})");
  ASSERT_FALSE(direct.ok);
  JsonArgs r = send(R"({"k":"cmd","name":"stop_timer","args":{"id":"00000000-0000-4000-8000-000000000000"}})");
  EXPECT_EQ(r["err"], direct.body);
}

TEST_F(Bridge, CommandsRunFromEveryWindowWithoutPermissionCheck) {
  JsonArgs r = send(R"({"k":"cmd","name":"get_auto_tracking"})", "hud");
  EXPECT_EQ(r["ok"], false);
}

TEST_F(Bridge, MalformedMessagesAreRejected) {
  for (const char* msg : {"", "not json", "[]", R"({"name":"x"})", R"({"k":"cmd"})",
                          R"({"k":"cmd","name":5})", R"({"k":"zzz","name":"x"})",
                          R"({"k":"svc"})"}) {
    JsonArgs r = send(msg);
    EXPECT_TRUE(r.contains("err") && r["err"].is_string()) << msg;
  }
  EXPECT_TRUE(backend.calls.empty());
}

// A payload nested a million deep from any page, the heads-up panel's
// included, is refused before anything walks it; one within the limit goes on.
TEST_F(Bridge, DeepMessagesAreRefusedBeforeAnythingWalksThem) {
  auto emit = [](size_t depth, const char* open, const char* close) {
    std::string m = R"({"k":"svc","op":"event.emit","args":{"event":"x","payload":)";
    for (size_t i = 0; i < depth; ++i) m += open;
    m += "1";
    for (size_t i = 0; i < depth; ++i) m += close;
    return m + "}}";
  };
  const std::string refused = "bridge message nests deeper than 128 levels";
  for (const char* label : {"hud", "main"}) {
    EXPECT_EQ(send(emit(1000000, "[", "]"), label)["err"], refused) << label;
    EXPECT_EQ(send(emit(100000, "{\"a\":", "}"), label)["err"], refused) << label;
  }
  EXPECT_EQ(send(R"({"k":"cmd","name":"list_projects","args":{"x":)" + std::string(200, '[') +
                 std::string(200, ']') + "}}")["err"],
            refused);
  EXPECT_TRUE(backend.calls.empty());
  // Brackets inside texts are text.
  JsonArgs r = send(R"({"k":"svc","op":"event.emit","args":{"event":"x","payload":")" + std::string(500, '[') +
                    R"(\"[["}})");
  EXPECT_EQ(r["ok"], "done");
  r = send(emit(kMaxBridgeDepth - 3, "[", "]"));
  EXPECT_EQ(r["ok"], "done");
  ASSERT_EQ(backend.calls.size(), 2u);
}

TEST_F(Bridge, NumbersJsonCannotCarryAreNamed) {
  struct Case {
    std::string msg, err;
  } cases[] = {
      {R"({"k":"cmd","name":"x","args":{"n":1e400}})", "bridge message holds a number too large to read: 1e400"},
      {R"({"k":"cmd","name":"x","args":{"n":-1e400}})", "bridge message holds a number too large to read: -1e400"},
      {R"({"k":"cmd","name":"x","args":{"n":NaN}})",
       "bridge message holds NaN or Infinity, which JSON has no number for"},
      {R"({"k":"cmd","name":"x","args":{"n":-Infinity}})",
       "bridge message holds NaN or Infinity, which JSON has no number for"},
      {R"({"k":"cmd","name":"x",})", "bridge message is not JSON: syntax error at byte 23"},
      {"[1]", "bridge message is not a JSON object"},
  };
  for (const Case& c : cases) EXPECT_EQ(send(c.msg)["err"], c.err) << c.msg;
  // A huge number is quoted in part.
  std::string digits = "1" + std::string(400, '0') + "e400";
  std::string err = send(R"({"k":"cmd","name":"x","args":{"n":)" + digits + "}}")["err"];
  EXPECT_EQ(err, "bridge message holds a number too large to read: " + digits.substr(0, 200) + "\u2026");
}

// A 10 MB argument comes back as a short error, quoting its first 200
// characters.
TEST_F(Bridge, ErrorsQuoteAtMostTheStartOfTheInput) {
  const std::string huge(10 << 20, 'x');
  const std::string quoted = std::string(200, 'x') + "\u2026";
  struct Case {
    std::string msg, err;
  } cases[] = {
      {R"({"k":"cmd","name":"create_entry","args":{"projectId":null,"description":"","start":")" + huge +
           R"(","end":null,"billable":null,"tags":null}})",
       "invalid timestamp '" + quoted + "': input contains invalid characters"},
      {R"({"k":"cmd","name":"list_projects","args":{"includeArchived":")" + huge + R"("}})",
       "invalid args `includeArchived` for command `list_projects`: invalid type: string \"" + quoted +
           "\", expected a boolean"},
      {R"({"k":"cmd","name":")" + huge + R"("})", not_found_text(quoted)},
      {R"({"k":"svc","op":")" + huge + R"("})", "operation " + quoted + " is not allowed for window main"},
  };
  for (const Case& c : cases) {
    JsonArgs r = send(c.msg);
    ASSERT_TRUE(r.contains("err")) << c.err;
    EXPECT_EQ(r["err"], c.err);
  }
  // Short input is quoted whole, and a character is never split.
  EXPECT_EQ(not_found_text("nope"), "Command nope not found");
  std::string wide;
  for (int i = 0; i < 201; ++i) wide += "\u00e9";
  EXPECT_EQ(quoted_input(wide), wide.substr(0, 400) + "\u2026");
  EXPECT_EQ(quoted_input(wide.substr(0, 400)), wide.substr(0, 400));
}

TEST_F(Bridge, ServiceCallsAreCheckedAgainstTheCallersWindow) {
  JsonArgs r = send(R"({"k":"svc","op":"dialog.open","args":{}})", "hud");
  EXPECT_EQ(r["err"], "operation dialog.open is not allowed for window hud");
  r = send(R"({"k":"svc","op":"window.hide","args":{}})", "main");
  EXPECT_EQ(r["err"], "operation window.hide is not allowed for window main");
  EXPECT_TRUE(backend.calls.empty()) << "a refused call does not run";

  r = send(R"({"k":"svc","op":"dialog.open","args":{"directory":true}})", "main");
  EXPECT_EQ(r["ok"], "done");
  ASSERT_EQ(backend.calls.size(), 1u);
  EXPECT_EQ(backend.calls[0].label, "main");
  EXPECT_EQ(backend.calls[0].args["directory"], true);

  r = send(R"({"k":"svc","op":"event.emit","args":{"event":"timer-changed"}})", "hud");
  EXPECT_EQ(r["ok"], "done");
}

TEST_F(Bridge, PagesFromElsewhereReachNothing) {
  for (const char* uri : {"https://example.com/", "about:blank", "file:///tmp/x.html", ""}) {
    JsonArgs r = send(R"({"k":"cmd","name":"get_auto_tracking"})", "main", uri);
    EXPECT_EQ(r["err"], kForeignPageText) << uri;
    r = send(R"({"k":"svc","op":"app.version"})", "main", uri);
    EXPECT_EQ(r["err"], kForeignPageText) << uri;
  }
  EXPECT_TRUE(backend.calls.empty());
}

TEST_F(Bridge, ServiceFailuresAndLateAnswersReplyExactlyOnce) {
  JsonArgs r = send(R"({"k":"svc","op":"dialog.open","args":{"boom":1}})");
  EXPECT_EQ(r["err"], "dialog failed");

  backend.defer = true;
  replies.clear();
  handle_message(R"({"k":"svc","op":"dialog.save"})", "main", kPage, t.app, command_table(),
                 backend, [&](std::string s) { replies.push_back(std::move(s)); });
  EXPECT_TRUE(replies.empty());
  ASSERT_EQ(backend.pending.size(), 1u);
  backend.pending[0]({true, "null"});
  backend.pending[0]({false, "again"});
  EXPECT_EQ(replies, (std::vector<std::string>{R"({"ok":null})"}));
}

TEST(ReplyText, EnvelopesOfBothKinds) {
  struct Case {
    Answer answer;
    std::string text;
  };
  const Case cases[] = {
      {{true, R"({"a":1})"}, R"({"ok":{"a":1}})"},
      {{true, "[]"}, R"({"ok":[]})"},
      {{false, "bad \"quote\"\nline"}, R"({"err":"bad \"quote\"\nline"})"},
      // Text that is not UTF-8 still makes a readable envelope.
      {{false, "\xff"}, "{\"err\":\"\xef\xbf\xbd\"}"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(reply_text(c.answer), c.text);
    // Made in the answer's own text, with or without room to spare.
    Answer taken = c.answer;
    EXPECT_EQ(reply_text(std::move(taken)), c.text);
    Answer roomy = c.answer;
    roomy.body.reserve(roomy.body.size() + 64);
    EXPECT_EQ(reply_text(std::move(roomy)), c.text);
  }
}

}  // namespace
}  // namespace bc::shell
