function total = loops_everywhere(A)
% Loops over ranges, matrices and cells; break and continue at depth.
total = 0;
for k = 10:-2:1
    total = total + k;
end
for col = A
    total = total + sum(col);
end
for c = {'x', 'y'}
    disp(c{1});
end
for k = []
    error('never');
end
i = 0;
while true
    i = i + 1;
    if i > 5
        break
    elseif mod(i, 2) == 0
        continue
    end
    for j = 1:3
        if j == 2, break; end
        total = total + i * j;
    end
end
n = 0;
while n < 3 && total > 0
    n = n + 1;
end
for outer = 1:2
    for inner = 1:2
        if inner == outer
            continue;
        end
        total = total - 1;
    end
end
k = 1;
while k <= numel(A), k = k * 2; end
for idx = 1:numel(A); A(idx) = -A(idx); end
if total, disp('nonzero'), end
if isempty(A) disp('empty'); end
total = total + sum(A(:));
