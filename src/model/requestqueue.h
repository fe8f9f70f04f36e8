#pragma once
// A transfer queue: stage lines "Stage<size>*<text>" and item lines "<address>*<count>".
// The part before the first "*" is the line's name, the rest its value; a line
// without "*" has an empty name.
#include <deque>
#include <string>
#include <string_view>

using TRequestQueue = std::deque<std::string>;

std::string QueueName(const std::string& line);
std::string QueueValue(const std::string& line);
// QueueName(line) == name, without making the name (the read path asks it of every
// line of the queue for every reply).
bool HasQueueName(std::string_view line, std::string_view name);
// The decimal number of a text, or 0 when it is not one.
int QueueNumber(const std::string& text);
std::string ItemLine(int address, int count);
std::string StageLine(int size, const std::string& text);
