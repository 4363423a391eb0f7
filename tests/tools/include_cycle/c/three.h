#pragma once
#include "a/one.h"
#include "missing/elsewhere.h"
