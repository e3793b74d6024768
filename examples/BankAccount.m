% Handle class with property defaults and attributes, a constructor, methods blocks with attributes and events.
classdef BankAccount < handle
    properties (SetAccess = private)
        Balance = 0;
        Owner = '';
    end

    properties (Constant)
        MinimumBalance = -100;
        Currency = 'EUR';
    end

    properties (Access = private, Hidden = true)
        History = {};
    end

    properties
        Label
        Limits = [0 1000; -100 0];
        Formatter = @(x) sprintf('%.2f', x);
    end

    events
        InsufficientFunds
        BalanceChanged
    end

    methods
        function obj = BankAccount(owner, initial)
            % Constructor: both arguments are optional.
            if nargin > 0
                obj.Owner = owner;
            end
            if nargin > 1
                obj.Balance = initial;
            end
        end

        function deposit(obj, amount)
            if amount <= 0
                error('BankAccount:amount', 'Deposit must be positive.');
            end
            obj.Balance = obj.Balance + amount;
            obj.History{end+1} = amount;
            notify(obj, 'BalanceChanged');
        end

        function ok = withdraw(obj, amount)
            ok = obj.Balance - amount >= BankAccount.MinimumBalance;
            if ok
                obj.Balance = obj.Balance - amount;
                obj.History{end+1} = -amount;
                notify(obj, 'BalanceChanged');
            else
                notify(obj, 'InsufficientFunds');
            end
        end

        function disp(obj)
            fprintf('%s: %s %s\n', obj.Owner, obj.Formatter(obj.Balance), obj.Currency);
        end
    end

    methods (Static)
        function obj = withOwner(name)
            obj = BankAccount(name, 0);
        end
    end

    methods (Access = private)
        function n = countTransactions(obj)
            n = numel(obj.History);
        end
    end
end
