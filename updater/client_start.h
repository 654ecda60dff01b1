#pragma once
// The swap of a newly arrived updater and the command line of the client.

#include <string>
#include <vector>

// In `clientFolder` (ending in '/'): removes a leftover "_tmp"; when
// "_updater" is there, the running "updater" becomes "_tmp" and "_updater"
// becomes "updater". 1 when a new updater was there, else 0.
int ApplySelfUpdate(const std::string& clientFolder);

// A plain host name or a dotted IPv4 address.
bool IsPlainHostOrIPv4(const std::string& address);

// "-start", then "-ip:<address>" and "-port:<port>" when the address is a
// plain host or dotted address; a missing or unusable address leaves both out.
std::vector<std::string> ClientArguments(const std::string& address, int port);
