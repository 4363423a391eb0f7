// RapidJSON's SAX reader does the syntax and the UTF-8 checks; this file adds
// what it lacks for our documents: typed numbers read locale-free, the depth
// limit, dropped values, and messages with line and column.
#include "models/strict_reader.h"

#include <rapidjson/error/error.h>
#include <rapidjson/memorystream.h>
#include <rapidjson/reader.h>

#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>

namespace bc::strict::detail {

namespace {

constexpr size_t kDepthLimit = 128;
constexpr std::string_view kPairText = "a tuple of size 2";

bool is_ws(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// True when a number's magnitude is below 1, so that a range failure means it
// is too small for a double rather than too large.
bool tiny_magnitude(std::string_view t) {
  size_t i = (t[0] == '-') ? 1 : 0;
  long lead = 0;  // power of ten of the first non-zero digit
  bool integral_nonzero = false;
  size_t digits = 0;
  for (; i < t.size() && t[i] >= '0' && t[i] <= '9'; ++i, ++digits) {
    if (t[i] != '0') integral_nonzero = true;
    if (integral_nonzero) ++lead;
  }
  if (integral_nonzero) {
    lead -= 1;
  } else {
    lead = -1;
    if (i < t.size() && t[i] == '.') {
      for (++i; i < t.size() && t[i] == '0'; ++i) --lead;
    }
  }
  size_t e = t.find_first_of("eE");
  if (e != std::string_view::npos) {
    long exp = 0;
    std::string_view rest = t.substr(e + 1);
    bool neg = !rest.empty() && rest[0] == '-';
    if (!rest.empty() && (rest[0] == '-' || rest[0] == '+')) rest.remove_prefix(1);
    auto r = std::from_chars(rest.data(), rest.data() + rest.size(), exp);
    // Held far beyond any double's range, yet far from overflowing: lead
    // counts digits of the text, so the sum below stays in range.
    constexpr long kExpCap = std::numeric_limits<long>::max() / 4;
    if (r.ec == std::errc::result_out_of_range || exp > kExpCap) exp = kExpCap;
    lead += neg ? -exp : exp;
  }
  return lead < 0;
}

// JSON number text (already checked by RapidJSON) to a typed scalar.
// Integers that fit 64 bits stay integers; longer ones and every number with
// fraction or exponent are doubles. "-0" is the double -0.0.
bool parse_number(std::string_view t, Scalar& s) {
  const char* b = t.data();
  const char* e = t.data() + t.size();
  if (t.find_first_of(".eE") == std::string_view::npos) {
    if (t[0] == '-') {
      int64_t v = 0;
      auto r = std::from_chars(b, e, v);
      if (r.ec == std::errc() && r.ptr == e) {
        if (v == 0) {
          s.type = Scalar::kFloat;
          s.f = -0.0;
        } else {
          s.type = Scalar::kInt;
          s.i = v;
        }
        return true;
      }
    } else {
      uint64_t v = 0;
      auto r = std::from_chars(b, e, v);
      if (r.ec == std::errc() && r.ptr == e) {
        s.type = Scalar::kUint;
        s.u = v;
        return true;
      }
    }
  }
  double d = 0;
  auto r = std::from_chars(b, e, d);
  if (r.ec == std::errc::result_out_of_range) {
    if (!tiny_magnitude(t)) return false;
    d = (t[0] == '-') ? -0.0 : 0.0;
  } else if (r.ec != std::errc() || r.ptr != e || !std::isfinite(d)) {
    return false;
  }
  s.type = Scalar::kFloat;
  s.f = d;
  return true;
}

// A "\uDC00"-style escape decoded on its own leaves a surrogate encoded as
// UTF-8 (ED A0..BF ..), which is not text.
bool has_surrogate(const char* p, size_t n) {
  for (size_t i = 0; i + 1 < n; ++i) {
    if (static_cast<unsigned char>(p[i]) == 0xED && static_cast<unsigned char>(p[i + 1]) >= 0xA0) {
      return true;
    }
  }
  return false;
}

constexpr const char* kControlText = "control character (\\u0000-\\u001F) found while parsing a string";

}  // namespace

double Scalar::as_f64() const {
  switch (type) {
    case kUint: return static_cast<double>(u);
    case kInt: return static_cast<double>(i);
    case kFloat: return f;
    default: return 0;
  }
}

JsonArgs to_value(const Scalar& s) {
  switch (s.type) {
    case Scalar::kNull: return JsonArgs(nullptr);
    case Scalar::kBool: return JsonArgs(s.b);
    case Scalar::kUint: return JsonArgs(s.u);
    case Scalar::kInt: return JsonArgs(s.i);
    case Scalar::kFloat: return JsonArgs(s.f);
    case Scalar::kString: return JsonArgs(std::string(s.s));
  }
  return JsonArgs(nullptr);
}

Scalar from_value(const JsonArgs& v) {
  Scalar s;
  switch (v.type()) {
    case JsonArgs::value_t::boolean:
      s.type = Scalar::kBool;
      s.b = v.get<bool>();
      break;
    case JsonArgs::value_t::number_unsigned:
      s.type = Scalar::kUint;
      s.u = v.get<uint64_t>();
      break;
    case JsonArgs::value_t::number_integer: {
      int64_t x = v.get<int64_t>();
      if (x >= 0) {
        s.type = Scalar::kUint;
        s.u = static_cast<uint64_t>(x);
      } else {
        s.type = Scalar::kInt;
        s.i = x;
      }
      break;
    }
    case JsonArgs::value_t::number_float:
      s.type = Scalar::kFloat;
      s.f = v.get<double>();
      break;
    case JsonArgs::value_t::string:
      s.type = Scalar::kString;
      s.s = v.get_ref<const std::string&>();
      break;
    default:
      s.type = Scalar::kNull;
      break;
  }
  return s;
}

std::string invalid_value_text(const JsonArgs& found, std::string_view expected) {
  return "invalid value: " + describe_found(found) + ", expected " + std::string(expected);
}

// --- scalar kinds ---

Verdict TextKind::accept(Value& v, const Scalar& s) {
  if (s.type != Scalar::kString) return Verdict::kWrongType;
  v.assign(s.s);
  return Verdict::kOk;
}

Verdict BoolKind::accept(Value& v, const Scalar& s) {
  if (s.type != Scalar::kBool) return Verdict::kWrongType;
  v = s.b;
  return Verdict::kOk;
}

Verdict NumberKind::accept(Value& v, const Scalar& s) {
  if (!s.is_number()) return Verdict::kWrongType;
  v = s.as_f64();
  return Verdict::kOk;
}

Verdict VersionKind::accept(Value& v, const Scalar& s) {
  if (s.type == Scalar::kInt) return Verdict::kWrongValue;
  if (s.type != Scalar::kUint) return Verdict::kWrongType;
  if (s.u > std::numeric_limits<uint32_t>::max()) return Verdict::kWrongValue;
  v = static_cast<uint32_t>(s.u);
  return Verdict::kOk;
}

Verdict WholeKind::accept(Value& v, const Scalar& s) {
  if (s.type == Scalar::kInt) {
    v = s.i;
    return Verdict::kOk;
  }
  if (s.type != Scalar::kUint) return Verdict::kWrongType;
  if (s.u > static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) return Verdict::kWrongValue;
  v = static_cast<int64_t>(s.u);
  return Verdict::kOk;
}

// --- pairs ---

namespace {

class PairFrame final : public Frame {
 public:
  explicit PairFrame(std::pair<std::string, std::string>& out) : out_(out) {}
  bool scalar(Engine& e, const Scalar& s) override {
    if (pos_ >= 2) return e.fail_at_value("trailing characters");
    std::string& slot = (pos_++ == 0) ? out_.first : out_.second;
    if (TextKind::accept(slot, s) != Verdict::kOk) return e.invalid_type(s, TextKind::expected());
    return true;
  }
  bool open(Engine& e, bool object) override {
    if (pos_ >= 2) return e.fail_at_value("trailing characters");
    return e.invalid_type_open(object, TextKind::expected());
  }
  bool close(Engine& e) override {
    if (pos_ < 2) {
      return e.fail("invalid length " + std::to_string(pos_) + ", expected " + std::string(kPairText));
    }
    return true;
  }

 private:
  std::pair<std::string, std::string>& out_;
  size_t pos_ = 0;
};

}  // namespace

bool PairReading::scalar(Engine& e, Value&, const Scalar& s) const {
  return e.invalid_type(s, kPairText);
}

bool PairReading::open(Engine& e, Value& v, bool object) const {
  if (object) return e.invalid_type_open(true, kPairText);
  return e.push(std::make_unique<PairFrame>(v));
}

void PairReading::from_json(Value& v, const JsonArgs& j) const {
  if (!j.is_array()) throw RecordError(bc::invalid_type(j, kPairText));
  ScalarReading<TextKind> text;
  for (size_t i = 0; i < 2; ++i) {
    if (i >= j.size()) {
      throw RecordError("invalid length " + std::to_string(i) + ", expected " + std::string(kPairText));
    }
    text.from_json(i == 0 ? v.first : v.second, j[i]);
  }
  if (j.size() > 2) {
    throw RecordError("invalid length " + std::to_string(j.size()) +
                      ", expected fewer elements in array");
  }
}

// --- frames and the engine ---

bool Frame::key(Engine& e, std::string_view) { return e.fail("expected value"); }

Engine::Engine(std::string_view text) : text_(text) {}
Engine::~Engine() = default;

Frame* Engine::top() { return frames_.empty() ? root_ : frames_.back().get(); }

bool Engine::push(std::unique_ptr<Frame> frame) {
  frames_.push_back(std::move(frame));
  return true;
}

void Engine::skip_value() { skip_pending_ = true; }

std::string Engine::position(size_t index) const {
  index = std::min(index, text_.size());
  size_t nl = index == 0 ? std::string_view::npos : text_.rfind('\n', index - 1);
  size_t start_of_line = (nl == std::string_view::npos) ? 0 : nl + 1;
  size_t line = 1;
  for (size_t i = 0; i < start_of_line; ++i) {
    if (text_[i] == '\n') ++line;
  }
  return " at line " + std::to_string(line) + " column " + std::to_string(index - start_of_line);
}

bool Engine::fail_index(std::string_view message, size_t index) {
  if (!error_) error_ = std::string(message) + position(index);
  return false;
}

bool Engine::fail(std::string_view message) { return fail_index(message, now_); }

bool Engine::fail_at_open(std::string_view message) {
  return fail_index(message, now_ > 0 ? now_ - 1 : 0);
}

bool Engine::fail_at_value(std::string_view message) {
  size_t i = prev_end_;
  while (i < text_.size() && (is_ws(text_[i]) || text_[i] == ',' || text_[i] == ':')) ++i;
  return fail_index(message, i + 1);
}

bool Engine::invalid_type(const Scalar& found, std::string_view expected) {
  return fail(bc::invalid_type(to_value(found), expected));
}

bool Engine::invalid_value(const Scalar& found, std::string_view expected) {
  return fail(invalid_value_text(to_value(found), expected));
}

bool Engine::invalid_type_open(bool object, std::string_view expected) {
  return fail_at_open(bc::invalid_type(object ? JsonArgs::object() : JsonArgs::array(), expected));
}

struct Engine::Handler : rapidjson::BaseReaderHandler<rapidjson::UTF8<>, Handler> {
  Engine& e;
  const rapidjson::MemoryStream& is;

  Handler(Engine& engine, const rapidjson::MemoryStream& stream) : e(engine), is(stream) {}

  void begin() {
    e.prev_end_ = e.now_;
    e.now_ = is.Tell();
  }

  bool value(const Scalar& s) {
    if (e.skip_depth_ > 0) return true;
    if (e.skip_pending_) {
      e.skip_pending_ = false;
      return true;
    }
    return e.top()->scalar(e, s);
  }

  bool Null() {
    begin();
    return value(Scalar{});
  }
  bool Bool(bool b) {
    begin();
    Scalar s;
    s.type = Scalar::kBool;
    s.b = b;
    return value(s);
  }
  bool RawNumber(const char* str, rapidjson::SizeType len, bool) {
    begin();
    Scalar s;
    if (!parse_number(std::string_view(str, len), s)) return e.fail("number out of range");
    return value(s);
  }
  bool String(const char* str, rapidjson::SizeType len, bool) {
    begin();
    if (has_surrogate(str, len)) return e.fail("lone leading surrogate in hex escape");
    Scalar s;
    s.type = Scalar::kString;
    s.s = std::string_view(str, len);
    return value(s);
  }
  bool Key(const char* str, rapidjson::SizeType len, bool) {
    begin();
    if (has_surrogate(str, len)) return e.fail("lone leading surrogate in hex escape");
    if (e.skip_depth_ > 0) return true;
    return e.top()->key(e, std::string_view(str, len));
  }
  bool StartObject() {
    begin();
    return start(true);
  }
  bool StartArray() {
    begin();
    return start(false);
  }
  bool EndObject(rapidjson::SizeType) {
    begin();
    return end();
  }
  bool EndArray(rapidjson::SizeType) {
    begin();
    return end();
  }

  bool start(bool object) {
    if (++e.depth_ >= kDepthLimit) return e.fail("recursion limit exceeded");
    if (e.skip_depth_ > 0) {
      ++e.skip_depth_;
      return true;
    }
    if (e.skip_pending_) {
      e.skip_pending_ = false;
      e.skip_depth_ = 1;
      return true;
    }
    return e.top()->open(e, object);
  }

  bool end() {
    --e.depth_;
    if (e.skip_depth_ > 0) {
      --e.skip_depth_;
      return true;
    }
    bool ok = e.top()->close(e);
    e.frames_.pop_back();
    return ok;
  }
};

namespace {

// RapidJSON's syntax errors in the words a reader of these files expects.
std::string syntax_text(rapidjson::ParseErrorCode code, std::string_view text, size_t offset) {
  bool eof = offset >= text.size();
  char c = eof ? '\0' : text[offset];
  auto prev_is_comma = [&] {
    size_t i = offset;
    while (i > 0 && is_ws(text[i - 1])) --i;
    return i > 0 && text[i - 1] == ',';
  };
  switch (code) {
    case rapidjson::kParseErrorDocumentEmpty:
      return "EOF while parsing a value";
    case rapidjson::kParseErrorValueInvalid:
      if (eof) return "EOF while parsing a value";
      if ((c == ']' || c == '}') && prev_is_comma()) return "trailing comma";
      if (c == 't' || c == 'f' || c == 'n') return "expected ident";
      return "expected value";
    case rapidjson::kParseErrorObjectMissName:
      if (eof) return "EOF while parsing an object";
      if (c == '}' && prev_is_comma()) return "trailing comma";
      return "key must be a string";
    case rapidjson::kParseErrorObjectMissColon:
      return eof ? "EOF while parsing an object" : "expected `:`";
    case rapidjson::kParseErrorObjectMissCommaOrCurlyBracket:
      return eof ? "EOF while parsing an object" : "expected `,` or `}`";
    case rapidjson::kParseErrorArrayMissCommaOrSquareBracket:
      return eof ? "EOF while parsing a list" : "expected `,` or `]`";
    case rapidjson::kParseErrorStringUnicodeEscapeInvalidHex:
      return eof ? "EOF while parsing a string" : "invalid escape";
    case rapidjson::kParseErrorStringUnicodeSurrogateInvalid:
      return "lone leading surrogate in hex escape";
    case rapidjson::kParseErrorStringEscapeInvalid:
      if (static_cast<unsigned char>(c) < 0x20 && !eof) return kControlText;
      return "invalid escape";
    case rapidjson::kParseErrorStringMissQuotationMark:
      return eof ? "EOF while parsing a string" : kControlText;
    case rapidjson::kParseErrorStringInvalidEncoding:
      return "invalid unicode code point";
    case rapidjson::kParseErrorNumberTooBig:
      return "number out of range";
    case rapidjson::kParseErrorNumberMissFraction:
    case rapidjson::kParseErrorNumberMissExponent:
      return eof ? "EOF while parsing a value" : "invalid number";
    default:
      return "expected value";
  }
}

}  // namespace

void Engine::run(Frame& root) {
  root_ = &root;
  rapidjson::MemoryStream is(text_.data(), text_.size());
  Handler handler(*this, is);
  rapidjson::Reader reader;
  constexpr unsigned kFlags = rapidjson::kParseValidateEncodingFlag |
                              rapidjson::kParseNumbersAsStringsFlag |
                              rapidjson::kParseStopWhenDoneFlag;
  rapidjson::ParseResult r = reader.Parse<kFlags>(is, handler);
  if (r.IsError()) {
    if (!error_) {
      size_t off = r.Offset();
      fail_index(syntax_text(r.Code(), text_, off), std::min(off + 1, text_.size()));
    }
    throw RecordError(*error_);
  }
  size_t i = is.Tell();
  while (i < text_.size() && is_ws(text_[i])) ++i;
  if (i < text_.size()) {
    fail_index("trailing characters", i + 1);
    throw RecordError(*error_);
  }
}

}  // namespace bc::strict::detail
