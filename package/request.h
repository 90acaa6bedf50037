// The received request carried out: READ, WP SET, HL MODEL and HLMODSET
// through xcomrq, REREAD through xrrass. Dialog routines without
// arguments, result 0.
//
// Not in this module yet: each says so on standard output (" XCOMRQ: not
// in this module yet") and lets the function go on; the request stays in
// the communication object set.
#pragma once

int xcomrq();
int xrrass();
