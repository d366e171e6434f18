// NetFunctions: the network engine's plain functions for the menus, each working on the one
// network engine (nothing happens, and -1 or 0 comes back, while there is none).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// Starts the engine.
void NetConnect();
// Selects transport `index` and re-creates the session object; its result.
int NetSelectProvider(int index);
// Selects session `index`: 0, or the index itself when negative.
int NetSelectSession(int index);
// The transports' names; the selected transport's index.
int NetGetProviderNames(std::vector<std::string>* names);
// Refreshes the sessions and gives their names; the last one is selected and its index
// returned (-1 without any).
int NetGetSessionNames(std::vector<std::string>* names);
// Refreshes the players and gives their names; -1.
int NetGetPlayerNames(std::vector<std::string>* names);
// The session name and the player name; 0.
int NetGetNames(std::string* sessionName, std::string* playerName);
// Sets either name that is given (null leaves it); the local record keeps its name. 0.
int NetSetNames(const std::string* sessionName, const std::string* playerName);
// Opens a session: the role (1 host, 2 client), or -1 when it fails.
int NetOpenSession(int mode, std::uint32_t user1, std::uint32_t user2, std::uint32_t user3, std::uint32_t user4);
void NetSendChat(const std::string& text);
// The previous mute setting.
int NetSetChatMute(int mute);
// No hook is ever installed: 0.
int NetCallHook(std::intptr_t argument);
