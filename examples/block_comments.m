% Block comments, nested block comments, section markers and line comments.
%{
This whole block is a comment.
Even code like x = [1 2 is ignored here.
%}
x = 1;

%{
Outer block.
  %{
  Inner block: the outer block does not end at the next closing line.
  %}
Still inside the outer block.
%}
y = 2;

%% Section one
z = x + y;   % a trailing comment
% z = 0;     a commented-out statement

%% Section two: block comments inside code
if z > 2
    %{
    disabled = true;
    %}
    z = z * 2;
end

    %{
    An indented block comment is still a block comment.
    %}

w = [1 2 ... continuation with a comment after it
     3];
%{ this line is not a block opener, so it is an ordinary comment
v = 5;
fprintf('%d %d %d %d\n', z, numel(w), v, y);
