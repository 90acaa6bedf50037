// Whether CATIA Version 5 files can be handled here: CATIA's declaration
// "CATIA.ENVTV5" names the V5 environment file, and the answer is kept in
// option "v5support" ("1" or "0"), so CATIA is asked once per module and a
// value an option file gives takes precedence.
#pragma once

// The integer value of "v5support" when the option is not empty. Otherwise
// the declaration is asked for (g7aquv): not declared, the Error "CATIA.ENVTV5
// not found in the CATIA environment"; declared but its file (the value
// without trailing blanks) missing, the Error "FILE %s does not exist"; both
// set the option to "0" and give 0. The file there sets it to "1" and gives
// 1.
int get_catv5_envir_f();
