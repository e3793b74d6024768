function out = no_end_functions(x)
% A function file whose functions have no closing end.
out = first_step(x);
out = second_step(out);

function y = first_step(x)
y = x * 2;
if y > 10
    y = clamp(y);
end

function y = second_step(x)
y = x + 1;

function y = clamp(x)
y = min(x, 10);
