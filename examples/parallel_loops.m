% Parallel constructs: parfor with sliced, broadcast and reduction variables, and spmd blocks.
function [total, squares] = parallel_loops(n)
if nargin < 1
    n = 100;
end
data = rand(1, n);
offset = 10;
squares = zeros(1, n);
total = 0;

parfor i = 1:n
    t = data(i) + offset;   % temporary, data sliced, offset broadcast
    squares(i) = t ^ 2;     % sliced output
    total = total + t;      % reduction
end

parfor (j = 1:n, 4)
    squares(j) = squares(j) / 2;
end

spmd
    part = labindex * 10;
    if labindex == 1
        fprintf('%d workers\n', numlabs);
    end
end

spmd (2)
    local = codistributed(1:8);
    s = gather(sum(local));
end

first = part{1};
fprintf('%g %g\n', total, first);
end
