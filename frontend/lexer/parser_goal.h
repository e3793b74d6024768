#pragma once

// What one call of the parser reads: 0 a whole file, 1 one statement list,
// 2 one expression, 3 one array body; any other value reads a file.
using ParserGoal = int;

inline constexpr ParserGoal kGoalFile = 0;
inline constexpr ParserGoal kGoalStatements = 1;
inline constexpr ParserGoal kGoalExpression = 2;
inline constexpr ParserGoal kGoalArray = 3;
