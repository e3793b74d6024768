function hello(name)
%HELLO Greets someone by name.
%   HELLO(NAME) prints a greeting; with no argument it greets the world.
if nargin < 1
    name = 'world';
end
fprintf('Hello, %s!\n', name);
end
