#pragma once
#include <string>
#include "b/two.h"
#include "a/own.h"
