// Test support: the dialog tests' stand-in CATIA session (one per test).
#pragma once

#include "standins/catia/catstand_session_fixture.h"

namespace kxdialogs {

using CatiaSession = kxtest::CatiaSession;

}  // namespace kxdialogs
