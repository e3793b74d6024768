function local_functions()
% A function file whose main function calls the local functions after it.
data = load_values(5);
avg = average(data);
fprintf('average %.2f of %d values\n', avg, numel(data));
printer = @print_item;
cellfun(printer, num2cell(data));
result = apply_twice(@(v) v + 1, 3);
disp(result);
end

function v = load_values(n)
v = (1:n) * 2;
end

function a = average(v)
if isempty(v)
    a = NaN;
    return
end
a = sum(v) / numel(v);
end

function print_item(x)
fprintf(' %g', x);
end

function r = apply_twice(f, x)
r = f(f(x));
end
