// Strict reading of JSON documents into plain structs.
//
// A record type lists its fields once, in field order, as a Schema. The same
// schema reads the record from text (a whole document, or an element of
// another document's list) and from an already parsed value (a command
// argument). Every failure throws RecordError with the reader's message;
// nothing is returned in part.
//
// Records with a field list (models/record_fields.h) get their schema from
// schema_of (models/record_schemas.h); this is what it builds. Declaring a
// document by hand:
//
//   struct TeamEntry { OptText project, client; std::string description, start, end;
//                      int64_t seconds = 0; double amount = 0; };
//   struct TeamTimesheet { uint32_t version = 0; std::string member, from, to;
//                          std::vector<TeamEntry> entries; };
//
//   const strict::Schema<TeamEntry>& team_entry_schema() {
//     static const strict::Schema<TeamEntry> s("TeamEntry", {
//         strict::text_or_null("project", &TeamEntry::project),
//         strict::text_or_null("client", &TeamEntry::client),
//         strict::text("description", &TeamEntry::description),
//         strict::text("start", &TeamEntry::start),
//         strict::text("end", &TeamEntry::end),
//         strict::whole_number("seconds", &TeamEntry::seconds),
//         strict::number("amount", &TeamEntry::amount),
//     });
//     return s;
//   }
//   const strict::Schema<TeamTimesheet>& team_timesheet_schema() {
//     static const strict::Schema<TeamTimesheet> s("TeamTimesheet", {
//         strict::version("version", &TeamTimesheet::version),
//         strict::text("member", &TeamTimesheet::member),
//         ...
//         strict::list("entries", &TeamTimesheet::entries, team_entry_schema()),
//     });
//     return s;
//   }
//   TeamTimesheet t = strict::read_document(bytes, team_timesheet_schema());
//
// Field kinds (the member type each one fills):
//   text             std::string         a JSON string only
//   text_or_null     OptText             a string or null; absent = none
//   boolean          bool                true or false only
//   boolean_or_null  std::optional<bool> true, false or null; absent = none
//   number           double              any JSON number (75 reads as 75.0)
//   number_or_null   OptNum              a number or null; absent = none
//   version          uint32_t            an integer 0..4294967295; no fraction
//                                        or exponent, not negative
//   whole_number     int64_t             an integer in the signed 64-bit range;
//                                        3600.0 and 3.6e3 do not read
//   three_state_number / three_state_text
//                    ThreeState<double> / ThreeState<std::string>:
//                    absent (nullopt), null (holds nullopt) or a value
//   list             std::vector<R>      a JSON array; each element read by R's
//                                        schema; null is not a list
//   text_pairs       std::vector<std::pair<std::string, std::string>>
//                    a JSON array of two-string arrays ("invalid length 1,
//                    expected a tuple of size 2"; a third element is
//                    "trailing characters")
// Fields without "_or_null"/"three_state" are required: a record without the
// key fails with "missing field `<key>`". `.or_default(v)` makes a field
// optional with the value v, in the object form and at the end of the array
// form alike:  strict::boolean("billable", &TimeEntry::billable).or_default(true)
//
// Text reading rules:
//   - An object reads in the object form, an array in the array form (fields
//     by position); anything else fails with
//     "invalid type: <found>, expected struct <Name>".
//   - Object form: keys compared byte for byte; unknown keys and their values,
//     however nested, are dropped (and may repeat); a known key twice fails
//     with "duplicate field `<key>`"; at the closing brace the first absent
//     required field fails with "missing field `<key>`".
//   - A value of another kind fails with "invalid type: <found>, expected
//     <a string | a boolean | f64 | u32 | i64 | a sequence | struct <Name>>";
//     an integer outside u32/i64 fails with "invalid value: ...".
//   - Array form: a field whose element is missing fails with
//     "invalid length <n>, expected struct <Name> with <N> elements" (n its
//     position from 0) unless it has a default; an extra element fails with
//     "trailing characters".
//   - Only whitespace may follow the document ("trailing characters");
//     arrays and objects nested 128 deep fail with "recursion limit exceeded",
//     dropped values included; strings must be valid UTF-8 and escapes must not
//     leave a lone surrogate.
//   - Every message ends with " at line <l> column <c>" (1-based, in bytes).
// Parsed-value reading (command arguments, members sorted by key): the same
// kinds and messages without the position; members are examined in key order,
// so the first wrong key in byte order decides and a wrong kind comes before a
// missing field; an array with more elements than fields fails with
// "invalid length <n>, expected fewer elements in array".
//
// Readers keep no state between calls and are safe to use from any thread.
#pragma once
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "models/record_error.h"
#include "util/json.h"

namespace bc::strict {

// Absent (nullopt), present and null (holds nullopt), or present with a value.
template <class V>
using ThreeState = std::optional<std::optional<V>>;

template <class T>
class Schema;

// One whole text document holding one record of the schema.
template <class T>
T read_document(std::string_view text, const Schema<T>& schema);

// One whole text document holding a JSON array of records of the schema.
template <class T>
std::vector<T> read_list_document(std::string_view text, const Schema<T>& schema);

// A record from a parsed value.
template <class T>
T read_value(const JsonArgs& value, const Schema<T>& schema);

// A JSON array of records from a parsed value; anything else fails with
// "invalid type: <found>, expected a sequence".
template <class T>
std::vector<T> read_list_value(const JsonArgs& value, const Schema<T>& schema);

// ---------------------------------------------------------------------------
// Machinery. Owners of documents need only the field helpers and Schema below.
// ---------------------------------------------------------------------------
namespace detail {

// A JSON scalar as it arrives. `s` is valid only during the call.
struct Scalar {
  enum Type : uint8_t { kNull, kBool, kUint, kInt, kFloat, kString };
  Type type = kNull;
  bool b = false;
  uint64_t u = 0;  // kUint: non-negative integers
  int64_t i = 0;   // kInt: negative integers
  double f = 0;    // kFloat: numbers with fraction or exponent, or too long
  std::string_view s;

  bool is_number() const { return type == kUint || type == kInt || type == kFloat; }
  double as_f64() const;
};

JsonArgs to_value(const Scalar& s);
Scalar from_value(const JsonArgs& v);  // v must not be an array or object

class Engine;

// Receives the events of one open array or object.
class Frame {
 public:
  virtual ~Frame() = default;
  virtual bool key(Engine& e, std::string_view key);
  virtual bool scalar(Engine& e, const Scalar& s) = 0;
  virtual bool open(Engine& e, bool object) = 0;  // a nested '{' or '['
  virtual bool close(Engine& e) = 0;              // its own '}' or ']'
};

// Drives RapidJSON's SAX reader over one text and hands events to the frame
// on top of its stack. Every handler returns false after a failure, which
// stops the parse.
class Engine {
 public:
  explicit Engine(std::string_view text);
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  // Reads the text's one value into `root`, then checks that only whitespace
  // follows. Throws RecordError.
  void run(Frame& root);

  // The frame that receives the events of the array or object just opened.
  bool push(std::unique_ptr<Frame> frame);
  // The value that follows is dropped whole.
  void skip_value();

  bool fail(std::string_view message);           // at the end of the last token
  bool fail_at_open(std::string_view message);   // before the '{' or '[' just read
  bool fail_at_value(std::string_view message);  // at the first byte of the current value
  bool invalid_type(const Scalar& found, std::string_view expected);
  bool invalid_value(const Scalar& found, std::string_view expected);
  bool invalid_type_open(bool object, std::string_view expected);

 private:
  struct Handler;
  Frame* top();
  bool fail_index(std::string_view message, size_t index);
  std::string position(size_t index) const;

  std::string_view text_;
  const void* stream_ = nullptr;  // the RapidJSON stream while run() is active
  Frame* root_ = nullptr;
  std::vector<std::unique_ptr<Frame>> frames_;  // open arrays and objects, innermost last
  size_t depth_ = 0;
  size_t skip_depth_ = 0;
  bool skip_pending_ = false;
  size_t prev_end_ = 0;  // end of the token before the current one
  size_t now_ = 0;       // end of the current token
  std::optional<std::string> error_;
};

enum class Verdict { kOk, kWrongType, kWrongValue };

// Scalar kinds: what one JSON scalar must be to fill a Value.
struct TextKind {
  using Value = std::string;
  static std::string_view expected() { return "a string"; }
  static Verdict accept(Value& v, const Scalar& s);
};
struct BoolKind {
  using Value = bool;
  static std::string_view expected() { return "a boolean"; }
  static Verdict accept(Value& v, const Scalar& s);
};
struct NumberKind {
  using Value = double;
  static std::string_view expected() { return "f64"; }
  static Verdict accept(Value& v, const Scalar& s);
};
struct VersionKind {
  using Value = uint32_t;
  static std::string_view expected() { return "u32"; }
  static Verdict accept(Value& v, const Scalar& s);
};
struct WholeKind {
  using Value = int64_t;
  static std::string_view expected() { return "i64"; }
  static Verdict accept(Value& v, const Scalar& s);
};
template <class K>
struct NullableKind {
  using Value = std::optional<typename K::Value>;
  static std::string_view expected() { return K::expected(); }
  static Verdict accept(Value& v, const Scalar& s) {
    if (s.type == Scalar::kNull) {
      v.reset();
      return Verdict::kOk;
    }
    return K::accept(v.emplace(), s);
  }
};
template <class K>
struct ThreeStateKind {
  using Value = ThreeState<typename K::Value>;
  static std::string_view expected() { return K::expected(); }
  static Verdict accept(Value& v, const Scalar& s) { return NullableKind<K>::accept(v.emplace(), s); }
};

std::string invalid_value_text(const JsonArgs& found, std::string_view expected);

// Readings: how one JSON value of any shape becomes a Value, from text
// (scalar/open) and from a parsed value.
template <class K>
struct ScalarReading {
  using Value = typename K::Value;
  bool scalar(Engine& e, Value& v, const Scalar& s) const {
    switch (K::accept(v, s)) {
      case Verdict::kOk: return true;
      case Verdict::kWrongType: return e.invalid_type(s, K::expected());
      case Verdict::kWrongValue: return e.invalid_value(s, K::expected());
    }
    return false;
  }
  bool open(Engine& e, Value&, bool object) const { return e.invalid_type_open(object, K::expected()); }
  void from_json(Value& v, const JsonArgs& j) const {
    if (j.is_structured()) throw RecordError(bc::invalid_type(j, K::expected()));
    switch (K::accept(v, detail::from_value(j))) {
      case Verdict::kOk: return;
      case Verdict::kWrongType: throw RecordError(bc::invalid_type(j, K::expected()));
      case Verdict::kWrongValue: throw RecordError(invalid_value_text(j, K::expected()));
    }
  }
};

template <class T>
class RecordFrame;

template <class R>
struct RecordReading {
  using Value = R;
  const Schema<R>* schema;
  bool scalar(Engine& e, Value&, const Scalar& s) const { return e.invalid_type(s, schema->shape()); }
  bool open(Engine& e, Value& v, bool object) const {
    return e.push(std::make_unique<RecordFrame<R>>(*schema, v, object));
  }
  void from_json(Value& v, const JsonArgs& j) const;
};

template <class E>
class ListFrame final : public Frame {
 public:
  ListFrame(const E& element, std::vector<typename E::Value>& out) : element_(element), out_(out) {}
  bool scalar(Engine& e, const Scalar& s) override { return element_.scalar(e, out_.emplace_back(), s); }
  bool open(Engine& e, bool object) override { return element_.open(e, out_.emplace_back(), object); }
  bool close(Engine&) override { return true; }

 private:
  const E& element_;
  std::vector<typename E::Value>& out_;
};

template <class E>
struct ListReading {
  using Value = std::vector<typename E::Value>;
  E element;
  bool scalar(Engine& e, Value&, const Scalar& s) const { return e.invalid_type(s, "a sequence"); }
  bool open(Engine& e, Value& v, bool object) const {
    if (object) return e.invalid_type_open(true, "a sequence");
    return e.push(std::make_unique<ListFrame<E>>(element, v));
  }
  void from_json(Value& v, const JsonArgs& j) const {
    if (!j.is_array()) throw RecordError(bc::invalid_type(j, "a sequence"));
    v.reserve(j.size());
    for (const auto& item : j) element.from_json(v.emplace_back(), item);
  }
};

// A pair of texts written as a two-element array.
struct PairReading {
  using Value = std::pair<std::string, std::string>;
  bool scalar(Engine& e, Value&, const Scalar& s) const;
  bool open(Engine& e, Value& v, bool object) const;
  void from_json(Value& v, const JsonArgs& j) const;
};

template <class T>
class FieldBase {
 public:
  FieldBase(std::string key, bool required, bool has_default)
      : key_(std::move(key)), required_(required), has_default_(has_default) {}
  virtual ~FieldBase() = default;
  const std::string& key() const { return key_; }
  bool required() const { return required_; }        // absent key fails the object form
  bool has_default() const { return has_default_; }  // may be left off the array form
  virtual bool scalar(Engine& e, T& out, const Scalar& s) const = 0;
  virtual bool open(Engine& e, T& out, bool object) const = 0;
  virtual void from_json(T& out, const JsonArgs& j) const = 0;
  virtual void take_absent(T& out) const = 0;  // none or the default

 protected:
  std::string key_;
  bool required_;
  bool has_default_;
};

template <class T, class R>
class FieldImpl final : public FieldBase<T> {
 public:
  using Value = typename R::Value;
  FieldImpl(std::string key, Value T::*member, R reading, bool required,
            std::optional<Value> fallback)
      : FieldBase<T>(std::move(key), required, fallback.has_value()),
        member_(member),
        reading_(std::move(reading)),
        fallback_(std::move(fallback)) {}
  bool scalar(Engine& e, T& out, const Scalar& s) const override {
    return reading_.scalar(e, out.*member_, s);
  }
  bool open(Engine& e, T& out, bool object) const override {
    return reading_.open(e, out.*member_, object);
  }
  void from_json(T& out, const JsonArgs& j) const override { reading_.from_json(out.*member_, j); }
  void take_absent(T& out) const override { out.*member_ = fallback_ ? *fallback_ : Value{}; }

 private:
  Value T::*member_;
  R reading_;
  std::optional<Value> fallback_;
};

}  // namespace detail

// One field as the helpers below make it.
template <class T, class R>
class Field {
 public:
  using Value = typename R::Value;
  Field(std::string key, Value T::*member, R reading, bool required)
      : key_(std::move(key)), member_(member), reading_(std::move(reading)), required_(required) {}

  // Optional with this value when absent (object form) or left off the end
  // of the array form.
  Field or_default(Value v) const {
    Field f = *this;
    f.required_ = false;
    f.fallback_.emplace(std::move(v));
    return f;
  }

  std::shared_ptr<const detail::FieldBase<T>> make() const {
    return std::make_shared<detail::FieldImpl<T, R>>(key_, member_, reading_, required_, fallback_);
  }

 private:
  std::string key_;
  Value T::*member_;
  R reading_;
  bool required_;
  std::optional<Value> fallback_;
};

// Any field of a record T, for the Schema's list.
template <class T>
class FieldRef {
 public:
  template <class R>
  FieldRef(const Field<T, R>& f) : impl_(f.make()) {}  // NOLINT: implicit by design
  std::shared_ptr<const detail::FieldBase<T>> impl_;
};

template <class T>
class Schema {
 public:
  // name: the struct's name, as the messages show it ("struct <name>").
  Schema(std::string name, std::initializer_list<FieldRef<T>> fields);
  Schema(std::string name, const std::vector<FieldRef<T>>& fields);

  const std::string& shape() const { return shape_; }            // "struct Project"
  const std::string& array_text() const { return array_text_; }  // "... with 9 elements"
  size_t size() const { return fields_.size(); }
  const detail::FieldBase<T>& field(size_t i) const { return *fields_[i]; }
  // Index of the field with this key, or -1.
  int index_of(std::string_view key) const;

 private:
  std::string shape_;
  std::string array_text_;
  std::vector<std::shared_ptr<const detail::FieldBase<T>>> fields_;
};

// Field helpers.
template <class T>
Field<T, detail::ScalarReading<detail::TextKind>> text(std::string key, std::string T::*m) {
  return {std::move(key), m, {}, true};
}
template <class T>
Field<T, detail::ScalarReading<detail::NullableKind<detail::TextKind>>> text_or_null(
    std::string key, std::optional<std::string> T::*m) {
  return {std::move(key), m, {}, false};
}
template <class T>
Field<T, detail::ScalarReading<detail::BoolKind>> boolean(std::string key, bool T::*m) {
  return {std::move(key), m, {}, true};
}
template <class T>
Field<T, detail::ScalarReading<detail::NullableKind<detail::BoolKind>>> boolean_or_null(
    std::string key, std::optional<bool> T::*m) {
  return {std::move(key), m, {}, false};
}
template <class T>
Field<T, detail::ScalarReading<detail::NumberKind>> number(std::string key, double T::*m) {
  return {std::move(key), m, {}, true};
}
template <class T>
Field<T, detail::ScalarReading<detail::NullableKind<detail::NumberKind>>> number_or_null(
    std::string key, std::optional<double> T::*m) {
  return {std::move(key), m, {}, false};
}
template <class T>
Field<T, detail::ScalarReading<detail::VersionKind>> version(std::string key, uint32_t T::*m) {
  return {std::move(key), m, {}, true};
}
template <class T>
Field<T, detail::ScalarReading<detail::WholeKind>> whole_number(std::string key, int64_t T::*m) {
  return {std::move(key), m, {}, true};
}
template <class T>
Field<T, detail::ScalarReading<detail::ThreeStateKind<detail::NumberKind>>> three_state_number(
    std::string key, ThreeState<double> T::*m) {
  return {std::move(key), m, {}, false};
}
template <class T>
Field<T, detail::ScalarReading<detail::ThreeStateKind<detail::TextKind>>> three_state_text(
    std::string key, ThreeState<std::string> T::*m) {
  return {std::move(key), m, {}, false};
}
template <class T, class R>
Field<T, detail::ListReading<detail::RecordReading<R>>> list(std::string key,
                                                             std::vector<R> T::*m,
                                                             const Schema<R>& schema) {
  return {std::move(key), m, {detail::RecordReading<R>{&schema}}, true};
}
template <class T>
Field<T, detail::ListReading<detail::PairReading>> text_pairs(
    std::string key, std::vector<std::pair<std::string, std::string>> T::*m) {
  return {std::move(key), m, {}, true};
}

// ---------------------------------------------------------------------------
// Template definitions.
// ---------------------------------------------------------------------------

template <class T>
Schema<T>::Schema(std::string name, std::initializer_list<FieldRef<T>> fields)
    : Schema(std::move(name), std::vector<FieldRef<T>>(fields)) {}

template <class T>
Schema<T>::Schema(std::string name, const std::vector<FieldRef<T>>& fields)
    : shape_("struct " + name),
      array_text_("struct " + name + " with " + std::to_string(fields.size()) + " elements") {
  for (const auto& f : fields) fields_.push_back(f.impl_);
  if (fields_.size() > 64) throw std::logic_error("a schema holds at most 64 fields");
}

template <class T>
int Schema<T>::index_of(std::string_view key) const {
  for (size_t i = 0; i < fields_.size(); ++i) {
    if (fields_[i]->key() == key) return static_cast<int>(i);
  }
  return -1;
}

namespace detail {

template <class T>
class RecordFrame final : public Frame {
 public:
  RecordFrame(const Schema<T>& schema, T& out, bool object)
      : schema_(schema), out_(out), object_(object) {}

  bool key(Engine& e, std::string_view key) override {
    int i = schema_.index_of(key);
    if (i < 0) {
      e.skip_value();
      return true;
    }
    uint64_t bit = uint64_t{1} << i;
    if (seen_ & bit) return e.fail("duplicate field `" + std::string(key) + "`");
    seen_ |= bit;
    pending_ = i;
    return true;
  }

  bool scalar(Engine& e, const Scalar& s) override {
    int i = next(e);
    return i >= 0 && schema_.field(static_cast<size_t>(i)).scalar(e, out_, s);
  }

  bool open(Engine& e, bool object) override {
    int i = next(e);
    return i >= 0 && schema_.field(static_cast<size_t>(i)).open(e, out_, object);
  }

  bool close(Engine& e) override {
    if (object_) {
      for (size_t i = 0; i < schema_.size(); ++i) {
        if (seen_ & (uint64_t{1} << i)) continue;
        const auto& f = schema_.field(i);
        if (f.required()) return e.fail("missing field `" + f.key() + "`");
        f.take_absent(out_);
      }
      return true;
    }
    for (size_t i = pos_; i < schema_.size(); ++i) {
      const auto& f = schema_.field(i);
      if (!f.has_default()) {
        return e.fail("invalid length " + std::to_string(i) + ", expected " + schema_.array_text());
      }
      f.take_absent(out_);
    }
    return true;
  }

 private:
  // The field that the value now arriving belongs to, or -1 after a failure.
  int next(Engine& e) {
    if (object_) {
      int i = pending_;
      pending_ = -1;
      return i;
    }
    if (pos_ >= schema_.size()) {
      e.fail_at_value("trailing characters");
      return -1;
    }
    return static_cast<int>(pos_++);
  }

  const Schema<T>& schema_;
  T& out_;
  bool object_;
  uint64_t seen_ = 0;
  int pending_ = -1;
  size_t pos_ = 0;
};

template <class R>
void RecordReading<R>::from_json(Value& v, const JsonArgs& j) const {
  const Schema<R>& s = *schema;
  if (j.is_object()) {
    uint64_t seen = 0;
    for (auto it = j.begin(); it != j.end(); ++it) {
      int i = s.index_of(it.key());
      if (i < 0) continue;
      seen |= uint64_t{1} << i;
      s.field(static_cast<size_t>(i)).from_json(v, it.value());
    }
    for (size_t i = 0; i < s.size(); ++i) {
      if (seen & (uint64_t{1} << i)) continue;
      const auto& f = s.field(i);
      if (f.required()) throw RecordError("missing field `" + f.key() + "`");
      f.take_absent(v);
    }
    return;
  }
  if (j.is_array()) {
    for (size_t i = 0; i < s.size(); ++i) {
      const auto& f = s.field(i);
      if (i < j.size()) {
        f.from_json(v, j[i]);
      } else if (f.has_default()) {
        f.take_absent(v);
      } else {
        throw RecordError("invalid length " + std::to_string(i) + ", expected " + s.array_text());
      }
    }
    if (j.size() > s.size()) {
      throw RecordError("invalid length " + std::to_string(j.size()) +
                        ", expected fewer elements in array");
    }
    return;
  }
  throw RecordError(bc::invalid_type(j, s.shape()));
}

// Receives the document's one value.
template <class R>
class RootFrame final : public Frame {
 public:
  RootFrame(const R& reading, typename R::Value& out) : reading_(reading), out_(out) {}
  bool scalar(Engine& e, const Scalar& s) override { return reading_.scalar(e, out_, s); }
  bool open(Engine& e, bool object) override { return reading_.open(e, out_, object); }
  bool close(Engine&) override { return true; }

 private:
  const R& reading_;
  typename R::Value& out_;
};

template <class R>
typename R::Value read_text(std::string_view text, const R& reading) {
  typename R::Value out{};
  RootFrame<R> root(reading, out);
  Engine engine(text);
  engine.run(root);
  return out;
}

}  // namespace detail

template <class T>
T read_document(std::string_view text, const Schema<T>& schema) {
  return detail::read_text(text, detail::RecordReading<T>{&schema});
}

template <class T>
std::vector<T> read_list_document(std::string_view text, const Schema<T>& schema) {
  return detail::read_text(text,
                           detail::ListReading<detail::RecordReading<T>>{{&schema}});
}

template <class T>
T read_value(const JsonArgs& value, const Schema<T>& schema) {
  T out{};
  detail::RecordReading<T>{&schema}.from_json(out, value);
  return out;
}

template <class T>
std::vector<T> read_list_value(const JsonArgs& value, const Schema<T>& schema) {
  std::vector<T> out;
  detail::ListReading<detail::RecordReading<T>>{{&schema}}.from_json(out, value);
  return out;
}

}  // namespace bc::strict
