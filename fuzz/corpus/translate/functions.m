function [a, b] = f(x, varargin)
import pkg.*
global g
persistent p
a = 0; b = x;
if x > 1 || x < 0, a = 1; elseif x, a = 2; else, a = 3; end
switch x, case 1, b = 1; case {2, 3}, b = 2; otherwise, b = 3; end
for i = 1:x, while a, a = a - 1; if a, break; end, end, end
try, a = helper(x); catch err, b = err; end
h = @helper; k = @(y) y + a; s.m = 1; m = @s.m;
hold on
  function r = helper(y)
    r = y + a;
  end
end
function y = other(y)
end
