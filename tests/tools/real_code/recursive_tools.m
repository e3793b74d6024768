function r = recursive_tools(n)
% Recursion and local functions calling each other before and after.
r = fib(n) + helper_sum(1:n);
r = r + depth(struct('child', struct('child', [])));
end

function f = fib(n)
if n < 2
    f = n;
else
    f = fib(n - 1) + fib(n - 2);
end
end

function s = helper_sum(v)
s = 0;
for x = v
    s = s + twice(x);
end
end

function y = twice(x)
y = 2 * x;
end

function d = depth(node)
if isempty(node)
    d = 0;
else
    d = 1 + depth(node.child);
end
end
