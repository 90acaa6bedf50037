// Inside the net layer (and its fuzz target): reading an advertised host and
// port out of one window title, which is text from outside.
#pragma once

#include <string>

// "(key host port)" behind the first occurrence of `pattern` ("(" + key +
// " "): the host runs to the next blank, the port behind that blank to the
// next ")". False when a part is missing, the host is empty or the port is
// not a TCP port (1..65535); *host and *port are then left as they were.
bool xut_title_host_port_parse(const std::string &title, const std::string &pattern,
                               std::string *host, int *port);
