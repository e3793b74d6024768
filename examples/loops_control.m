% Loops with while, for over ranges and matrix columns, break, continue and return.
function count = loops_control(limit)
count = 0;
k = 0;
while true
    k = k + 1;
    if mod(k, 2) == 0
        continue;
    end
    if k > limit
        break;
    end
    count = count + 1;
end

for col = [1 2; 3 4]           % loops over the columns
    disp(col');
end

for i = 10:-2:1, fprintf('%d ', i); end
fprintf('\n');

for name = {'a', 'b', 'c'}
    fprintf('%s\n', name{1});
end

n = 0;
while n < 5 && ~isempty(limit)
    n = n + 1;
    for j = 1:n
        if j == 3, break, end
    end
end

found = false;
for r = 1:3
    for c = 1:3
        if r * c == 4
            found = true;
            break
        end
    end
    if found, break; end
end

if count < 0
    return;
end
do_while_style = 0;
while 1
    do_while_style = do_while_style + 1;
    if do_while_style >= 3, break; end
end
end
