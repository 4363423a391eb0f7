// RecordError: a JSON record or document did not read. Its text is the
// reader's message; callers that show their own text catch it by type.
#pragma once
#include "util/error.h"

namespace bc {

class RecordError : public Error {
 public:
  using Error::Error;
};

}  // namespace bc
